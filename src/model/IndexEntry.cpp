/*
 * Supplies the fixed lookup data of the indexing form and the helpers that build, name and locate
 * index entries. DocTypes ties each type's label to its stored code and field group, and
 * FieldSetTags then gives the slot tags of that group. The other-person list is packed into one
 * string with <person> and <col> markers and unpacked again. MakeScanEntry starts a scan's first
 * record and MakeNextEntry the following one; both mark the entry changed and stamp it with the
 * current local time.
 */
#include "model/IndexEntry.h"

#include "model/SafeFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace mero {

const QList<DocType>& DocTypes() {
    // Built once on first call and never changed, so rows from DocTypeRow stay valid.
    static const QList<DocType> types = {
        {QStringLiteral("USC - akt urodzenia (A)"), QStringLiteral("usc_a"), GroupA},
        {QStringLiteral("USC - akt małżeństwa (B)"), QStringLiteral("usc_b"), GroupB},
        {QStringLiteral("USC - akt zgonu (C)"), QStringLiteral("usc_c"), GroupC},
        {QStringLiteral("USC - inne"), QStringLiteral("usc_d"), GroupD},
        {QStringLiteral("Parafia rzymskokatolicka - akt chrztu"), QStringLiteral("kat_a"), GroupA},
        {QStringLiteral("Parafia rzymskokatolicka - akt małżeństwa"), QStringLiteral("kat_b"), GroupB},
        {QStringLiteral("Parafia rzymskokatolicka - akt zgonu"), QStringLiteral("kat_c"), GroupC},
        {QStringLiteral("Parafia rzymskokatolicka - zapowiedzi"), QStringLiteral("kat_z"), GroupB},
        {QStringLiteral("Parafia rzymskokatolicka - inne"), QStringLiteral("kat_d"), GroupD},
        {QStringLiteral("Parafia ewangelicka - akt chrztu"), QStringLiteral("ewa_a"), GroupA},
        {QStringLiteral("Parafia ewangelicka - akt małżeństwa"), QStringLiteral("ewa_b"), GroupB},
        {QStringLiteral("Parafia ewangelicka - akt zgonu"), QStringLiteral("ewa_c"), GroupC},
        {QStringLiteral("Parafia ewangelicka - konfirmacja"), QStringLiteral("ewa_k"), GroupA},
        {QStringLiteral("Parafia ewangelicka - inne"), QStringLiteral("ewa_d"), GroupD},
        {QStringLiteral("Inne - księga meldunkowa"), QStringLiteral("reg_d"), GroupREG},
        {QStringLiteral("Pozostałe"), QStringLiteral("other"), GroupD},
    };
    return types;
}

int DocTypeRow(const QString& code) {
    const auto& types = DocTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].code == code) return i;
    return -1;
}

FieldGroup FieldGroupOfCode(const QString& code) {
    // Branches on the code strings, never on the row.
    static const QStringList a = {"usc_a", "kat_a", "ewa_a", "ewa_k"};
    static const QStringList b = {"usc_b", "kat_b", "kat_z", "ewa_b"};
    static const QStringList c = {"usc_c", "kat_c", "ewa_c"};
    // For all sixteen codes of DocTypes this gives the same group as their field_group.
    if (a.contains(code)) return GroupA;
    if (b.contains(code)) return GroupB;
    if (c.contains(code)) return GroupC;
    if (code == QLatin1String("reg_d")) return GroupREG;
    return GroupD;
}

const QStringList& FieldSetTags(FieldGroup group) {
    // Indexed by the FieldGroup value (A = 0 to REG = 4), so the array order must follow the enum.
    static const QStringList sets[kFieldGroups] = {
        {"prim_ffname", "prim_flname", "prim_mfname", "prim_mlname", "prim_fname", "comment", ""},
        {"prim_fname", "prim_lname", "age_prim", "prim_ffname", "prim_mfname", "prim_mlname", "sec_fname",
         "sec_lname", "age_sec", "sec_ffname", "sec_mfname", "sec_mlname", "comment", "prim_flname",
         "sec_flname"},
        {"prim_fname", "prim_lname", "age_prim", "sec_fname", "sec_lname", "prim_ffname", "prim_flname",
         "prim_mfname", "prim_mlname", "comment"},
        {"comment"},
        {"prim_fname", "prim_lname", "age_prim", "prim_ffname", "prim_flname", "prim_mfname", "prim_mlname",
         "comment"},
    };
    return sets[group];
}

int SlotOfTag(FieldGroup group, const QString& tag) {
    // An empty tag is refused first, so the hidden seventh slot of set A, whose tag is empty, is
    // never found.
    if (tag.isEmpty()) return -1;
    return int(FieldSetTags(group).indexOf(tag));
}

const QStringList& AgeUnits() {
    static const QStringList units = {QStringLiteral("lat"),     QStringLiteral("miesięcy"),
                                      QStringLiteral("tygodni"), QStringLiteral("dni"),
                                      QStringLiteral("godzin"),  QStringLiteral("minut"),
                                      QStringLiteral("rok. ur.")};
    return units;
}

namespace {
const QString kPerson = QStringLiteral("<person>");
const QString kCol = QStringLiteral("<col>");
} // namespace

QString EncodeOtherNames(const QList<OtherPerson>& persons) {
    QString out;
    for (const OtherPerson& p : persons) {
        // A person with all three fields empty is left out.
        if (p.given.isEmpty() && p.surname.isEmpty() && p.description.isEmpty()) continue;
        // A "<col>" typed inside a field becomes "< col >", so it cannot split columns when
        // decoded; "<person>" is spaced out the same way over the joined text.
        auto esc = [](QString s) { return s.replace(kCol, QStringLiteral("< col >")); };
        QString joined = esc(p.given) + kCol + esc(p.surname) + kCol + esc(p.description);
        joined.replace(kPerson, QStringLiteral("< person >"));
        // Example: ("Jan", "Nowak", "ojciec") gives "<person>Jan<col>Nowak<col>ojciec", and each
        // further person appends another "<person>" piece.
        out += kPerson + joined;
    }
    // Tabs become spaces over the whole result, so the value never holds a tab.
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

QList<OtherPerson> DecodeOtherNames(const QString& value) {
    // Every piece is a person, also one written before the first marker; only empty pieces
    // (the one before a leading marker, doubled markers) are skipped. A piece with fewer than
    // three columns leaves the missing ones empty; columns past the third stay in the description.
    QList<OtherPerson> persons;
    for (const QString& piece : value.split(kPerson)) {
        if (piece.isEmpty()) continue;
        const QStringList parts = piece.split(kCol);
        persons.append({parts.value(0), parts.value(1), parts.mid(2).join(kCol)});
    }
    return persons;
}

QString MakeUnitKey(const QString& arch, const QString& zespol, const QString& seria, const QString& jedn) {
    const QChar sep = QLatin1Char('_');
    return SanitizeFileName(arch) + sep + SanitizeFileName(zespol) + sep + SanitizeFileName(seria) + sep +
           SanitizeFileName(jedn);
}

QString PortalScanFileName(int picnum) {
    // Example: 7 gives scan0007.jpg and 12345 gives scan12345.jpg. Thirteen char16_t hold "scan",
    // five digits and ".jpg"; no terminator is needed, because the length is passed on.
    if (picnum >= 0 && picnum <= 99999) {
        // The common case written directly: a scan list of thousands asks for every name.
        char16_t name[13] = u"scan";
        int at = 4;
        // A fifth digit only above 9999; the loop then always writes four zero-padded digits.
        if (picnum > 9999) name[at++] = char16_t(u'0' + picnum / 10000);
        for (int div = 1000; div > 0; div /= 10)
            name[at++] = char16_t(u'0' + picnum / div % 10);
        for (char16_t c : u".jpg")
            if (c) name[at++] = c;
        return QString(reinterpret_cast<const QChar*>(name), at);
    }
    // Negative or six-digit numbers take the formatting path, with the same padding to at least
    // four digits.
    return QStringLiteral("scan%1.jpg").arg(picnum, 4, 10, QLatin1Char('0'));
}

QString ScanRelPath(const IndexEntry& e) {
    // With local_dir set, the scan lies inside that folder; otherwise it lies under
    // Skany/<unit_key>.
    if (!e.local_dir.isEmpty()) return e.local_dir + QLatin1Char('/') + e.scan_file;
    return QStringLiteral("Skany/") + e.unit_key + QLatin1Char('/') + e.scan_file;
}

QString ScanAbsPath(const IndexEntry& e, const QString& programFolder) {
    // A local_dir path is returned as it stands, without the program folder in front.
    if (!e.local_dir.isEmpty()) return ScanRelPath(e);
    const QString base = programFolder.isEmpty() ? QDir::currentPath() : programFolder;
    // Example: folder /p, unit_key 1_2_3_4 and scan_file scan0001.jpg give
    // /p/Skany/1_2_3_4/scan0001.jpg.
    return base + QLatin1Char('/') + ScanRelPath(e);
}

QString ScanIdentity(const IndexEntry& e) {
    // wpisnum is not part of the identity, so every record on one scan shares it.
    const QChar bar = QLatin1Char('|');
    return e.arch + bar + e.zespol + bar + e.seria + bar + e.jedn + bar + e.picid + bar +
           QString::number(e.picnum);
}

bool EntryHasData(const IndexEntry& e) {
    // Empty text and text of spaces only count as blank; any other character, a tab included,
    // counts as data.
    auto blank = [](const QString& s) {
        for (QChar c : s)
            if (c != QLatin1Char(' ')) return false;
        return true;
    };
    // Only the other-person list and the data slots are checked; year, datatype and the unit
    // fields are not.
    if (!blank(e.other_names)) return true;
    for (const QString& d : e.data)
        if (!blank(d)) return true;
    return false;
}

bool IsFolder(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isDir();
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

QString LastModNow() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

IndexEntry MakeScanEntry(const QString& arch, const QString& zespol, const QString& seria,
                         const QString& jedn, const QString& unitSzwaId, const QString& picid, int picnum,
                         const QString& user) {
    IndexEntry e;
    e.arch = arch;
    e.zespol = zespol;
    e.seria = seria;
    e.jedn = jedn;
    e.unit_szwa_id = unitSzwaId;
    e.picid = picid;
    e.picnum = qint16(picnum);
    e.user_id = user;
    e.changed = true;
    e.lastmod = LastModNow();
    e.scan_file = PortalScanFileName(picnum);
    e.unit_key = MakeUnitKey(arch, zespol, seria, jedn);
    // Starts as record 1 on its scan, with no merge, and both age units at -1, which is outside
    // the AgeUnits indices 0 to 6.
    e.merge = 0;
    e.wpisnum = 1;
    e.age_prim_type = -1;
    e.age_sec_type = -1;
    return e;
}

IndexEntry MakeNextEntry(const IndexEntry& shown) {
    // Copies the scan's location, user and year, but not datatype, nodata, the data slots or the
    // other names, so the new record starts with an empty form.
    IndexEntry e;
    e.arch = shown.arch;
    e.zespol = shown.zespol;
    e.seria = shown.seria;
    e.jedn = shown.jedn;
    e.picid = shown.picid;
    e.picnum = shown.picnum;
    e.user_id = shown.user_id;
    e.year = shown.year;
    e.scan_file = shown.scan_file;
    e.unit_key = shown.unit_key;
    e.local_dir = shown.local_dir;
    e.unit_szwa_id = shown.unit_szwa_id;
    e.merge = shown.merge;
    e.wpisnum = qint16(shown.wpisnum + 1);
    e.changed = true;
    e.lastmod = LastModNow();
    e.age_prim_type = -1;
    e.age_sec_type = -1;
    return e;
}

} // namespace mero
