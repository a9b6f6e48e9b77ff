/*
 * Writes index files and export status files for the export tests under the current folder.
 * WriteIndex turns one letter per scan into entries and writes them at the index path of the
 * unit's key. Record and WriteExportLog build status lines from that written file's size and
 * modification time. SetFileTime lets a test move a file's modification time.
 */
#include "ExportFixtures.h"

#include "TestEnv.h"
#include "model/AppVersion.h"
#include "model/EntryTable.h"
#include "model/IndexFile.h"
#include "model/Md5.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mero::test {

QString Repeat(QChar letter, int count) {
    return QString(count, letter);
}

QString WriteIndex(const QString& jedn, const QString& scans, const QString& arch) {
    QDir().mkpath(QStringLiteral("Dane"));
    EntryTable table;
    // The unit entry for scan "p0" supplies the key and, when no scans are given, the header.
    IndexEntry unit = MakeScanEntry(arch, QStringLiteral("1"), QStringLiteral("2"), jedn, QString(),
                                    QStringLiteral("p0"), 1, QStringLiteral("anna.k"));
    const QString key = unit.unit_key;
    // Letter i becomes scan "p(i+1)" with number i+1, so "EN" gives p1 with a name and p2 marked
    // as having no data.
    for (int i = 0; i < scans.size(); ++i) {
        IndexEntry e = MakeScanEntry(arch, QStringLiteral("1"), QStringLiteral("2"), jedn, QString(),
                                     QStringLiteral("p%1").arg(i + 1), i + 1, QStringLiteral("anna.k"));
        e.datatype = QStringLiteral("par_b");
        const QChar c = scans.at(i);
        if (c == u'E' || c == u'2') e.data[0] = QStringLiteral("Józef");
        if (c == u'N') e.nodata = 1;
        if (c == u'P') e.other_names = QStringLiteral("Anna<col>Nowak<col>matka");
        table.append(e);
        // A '2' adds a second record to the same scan, made with MakeNextEntry and given another
        // first name.
        if (c == u'2') {
            IndexEntry second = MakeNextEntry(e);
            second.data[0] = QStringLiteral("Łucja");
            table.append(second);
        }
    }
    QByteArray bytes;
    if (scans.isEmpty()) {
        // The program never writes a unit without scans; an older or foreign file may hold one.
        bytes = IndexFileHeader(unit, AppVer()) + EncodeIndexLine(IndexColumnHeader(GroupD));
    } else {
        // When scans exist, the header is taken from the first scan entry.
        bytes = BuildIndexFile(table, table.at(0), AppVer());
    }
    WriteAll(IndexPath(key), bytes);
    return key;
}

ExportRecord Record(const QString& key, const QString& time, const QString& code, const QString& md5,
                    bool confirmed) {
    ExportRecord r;
    r.time = time;
    r.code = code;
    r.message = QStringLiteral("odpowiedź ") + code;
    // The size and file time are read from the index as it is now, so Record must be called after
    // the index is written or changed.
    r.size = QFileInfo(IndexPath(key)).size();
    r.fileTime = FileTimeText(IndexPath(key));
    r.md5 = md5;
    r.confirmed = confirmed;
    return r;
}

void WriteExportLog(const QString& key, const QList<ExportRecord>& records) {
    QByteArray bytes;
    for (const ExportRecord& r : records)
        bytes += ToAnsi(ExportLogLine(r)) + "\r\n";
    WriteAll(ExportLogPath(key), bytes);
}

bool SetFileTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    // The file must be open for setFileTime. A file that cannot be opened for reading and writing
    // gives false.
    if (!f.open(QIODevice::ReadWrite)) return false;
    return f.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace mero::test
