#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace mero {

inline constexpr int kDataSlots = 21;

// One record on a scan, or the entry of a scan that has no record yet.
struct IndexEntry {
    QString user_id;
    QString arch;
    QString zespol;
    QString seria;
    QString jedn;
    QString unit_szwa_id;
    QString picid;
    qint16 picnum = 0;
    qint16 merge = 0;
    qint16 wpisnum = 0;
    QString year;
    QString unit_key;
    QString scan_file;
    qint16 nodata = 0;
    QString datatype;
    bool changed = false;
    QString local_dir;
    QString lastmod;
    std::array<QString, kDataSlots> data;
    QString other_names;
    qint16 age_prim_type = 0;
    qint16 age_sec_type = 0;

    bool operator==(const IndexEntry&) const = default;
};

} // namespace mero

// An entry is a row of implicitly shared strings: a growing list moves its bytes, not each string.
Q_DECLARE_TYPEINFO(mero::IndexEntry, Q_RELOCATABLE_TYPE);

namespace mero {

// The field sets of the form, in `DocTypes` order of their `field_group`.
enum FieldGroup { GroupA = 0, GroupB = 1, GroupC = 2, GroupD = 3, GroupREG = 4 };
inline constexpr int kFieldGroups = 5;

struct DocType {
    QString label;
    QString code;
    FieldGroup field_group;
};

// The sixteen document types; the row is the position of the label in the type list.
const QList<DocType>& DocTypes();
// Row of a code, -1 when unknown.
int DocTypeRow(const QString& code);
// The field set of a stored code; every unknown code, the empty one included, is set D.
FieldGroup FieldGroupOfCode(const QString& code);
// Code stored when no type is chosen in the form.
inline constexpr const char* kNoTypeCode = "other";

// Slot tags of a field set, slot by slot (set A has a hidden seventh slot with an empty tag).
const QStringList& FieldSetTags(FieldGroup group);
inline int FieldSetSlots(FieldGroup group) {
    return int(FieldSetTags(group).size());
}
// Slot of a tag in a set, -1 when the set has no such tag.
int SlotOfTag(FieldGroup group, const QString& tag);

// The seven age units by index: "lat" ... "rok. ur.".
const QStringList& AgeUnits();
inline constexpr int kAgeUnitYearOfBirth = 6;

// One other person named in a record.
struct OtherPerson {
    QString given;
    QString surname;
    QString description;
    bool operator==(const OtherPerson&) const = default;
};
QString EncodeOtherNames(const QList<OtherPerson>& persons);
QList<OtherPerson> DecodeOtherNames(const QString& value);

// unit_key = arch_zespol_seria_jedn, each code passed through SanitizeFileName. The key names
// the unit's files and folders ("Dane", "Skany", the thumbnails) and its settings key, so it
// must be one plain name; the entry's own codes, the header and the records keep the real text.
QString MakeUnitKey(const QString& arch, const QString& zespol, const QString& seria, const QString& jedn);
// "scan" + picnum in at least four digits + ".jpg"
QString PortalScanFileName(int picnum);

// Paths use '/', which the platform's file calls take on every system.
QString ScanRelPath(const IndexEntry& e);
// programFolder empty: the current directory (the program folder once start-up ran).
QString ScanAbsPath(const IndexEntry& e, const QString& programFolder = QString());
QString ScanIdentity(const IndexEntry& e);
bool EntryHasData(const IndexEntry& e);
bool IsFolder(const QString& path);
bool FileExists(const QString& path);

// Local time now as "yyyy-mm-dd hh:mm:ss".
QString LastModNow();

// The entry made for a scan when a portal unit's scan list is fetched.
IndexEntry MakeScanEntry(const QString& arch, const QString& zespol, const QString& seria,
                         const QString& jedn, const QString& unitSzwaId, const QString& picid, int picnum,
                         const QString& user);
// The next entry on the scan of `shown`.
IndexEntry MakeNextEntry(const IndexEntry& shown);

} // namespace mero
