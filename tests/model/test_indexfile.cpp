/*
 * Checks the coded index file. The file has a plain header of lines starting with #, then a body
 * whose lines are Base64 text with a line break, stored with their bytes passed through
 * ComplementBytes, as the damaged-line cases build them. SaveIndexData writes each changed unit of
 * an EntryTable to its own file under the data folder, putting a column header before each change
 * of field set. Readfile reads a file back into entries; when the file is missing or cannot be
 * read it reports through the notifier and gives one blank entry. Save hooks expose the order of
 * the local-unit save, the lamp and the noted save time.
 */
#include "IndexSamples.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/AppVersion.h"
#include "model/Base64Coder.h"
#include "model/IndexFile.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace mero;

namespace {

// BodyLines skips the plain header up to IndexBodyStart and decodes the rest into text lines, the
// form the tests compare against.
QStringList BodyLines(const QByteArray& file) {
    return DecodeIndexLine(file.mid(IndexBodyStart(file)));
}

// A file made of a plain header and coded lines.
QByteArray MakeFile(const QString& header, const QStringList& lines) {
    // The header stays plain UTF-8 and only the lines are coded, the same layout the writer
    // produces.
    QByteArray out = header.toUtf8();
    for (const QString& l : lines)
        out += EncodeIndexLine(l);
    return out;
}

// kHeader14 is a column header with 14 fixed columns and no count after "#", the older layout the
// reader must still accept.
const QString kHeader14 =
    "# arch\tzespol\tseria\tjedn\tpicid\tpicnum\tmerge\twpisnum\tyear\tnodata\tuser_id\t"
    "datatype\tlastmod\tother_names\tcomment";

// The saved entries as the reader gives them back: not changed, age types kept.
IndexEntry AsRead(IndexEntry e) {
    // Reading clears changed, so a saved entry matches its read-back form only with changed set to
    // false; every other field, age types included, must come back unchanged.
    e.changed = false;
    return e;
}

} // namespace

TEST(Base64Coder, ByteStepsUndoThemselves) {
    QByteArray all;
    for (int v = 0; v < 255; ++v)
        all.append(char(v));
    // Bytes 0 to 254 go through the writer step and back through the reader step. The writer step
    // must change the bytes, map them one to one and leave 0 as 0.
    const QByteArray written = Base64Coder::MulBytes(all, Base64Coder::kWriterExponent);
    EXPECT_NE(written, all);
    EXPECT_EQ(Base64Coder::MulBytes(written, Base64Coder::kReaderExponent), all);
    EXPECT_EQ(QSet<char>(written.begin(), written.end()).size(), 255); // one to one
    EXPECT_EQ(written.at(0), 0);
    EXPECT_EQ(uchar(written.at(7)), 224);       // 32 * 7 is below 256
    EXPECT_EQ(uchar(written.at(8)), 256 % 255); // 32 * 8 reduced modulo 255

    QByteArray bytes;
    for (int v = 0; v < 256; ++v)
        bytes.append(char(v));
    // ComplementBytes undoes itself over all 256 byte values.
    const QByteArray comp = Base64Coder::ComplementBytes(bytes);
    EXPECT_EQ(Base64Coder::ComplementBytes(comp), bytes);
    // No Base64 character or '=' becomes CR or LF after the step, so a coded line holds no line
    // break inside it.
    EXPECT_FALSE(Base64Coder::ComplementBytes("ABCXYZabcxyz0189+/=").contains('\r'));
    EXPECT_FALSE(Base64Coder::ComplementBytes("ABCXYZabcxyz0189+/=").contains('\n'));
}

TEST(Base64Coder, DecoderRulesAndErrors) {
    struct Case {
        QString text;
        QByteArray bytes;
        QString error;
    };
    const QString len = "Length of Base64 encoded input string is not a multiple of 4.";
    const QString bad = "Illegal character in Base64 encoded data.";
    // Padding is allowed only at the end: QQ=A fails as an illegal character, while QQ= fails on
    // its length. A space, a minus sign or a character above 255 is illegal too.
    const Case cases[] = {
        {"", "", ""},
        {"QQ==", "A", ""},
        {"QUI=", "AB", ""},
        {"QUJD", "ABC", ""},
        {"xbzDs8WC", "żół", ""},
        {"QUJ", "", len},
        {"QQ=", "", len},
        {"QQ=A", "", bad},
        {"Q Q=", "", bad},
        {"QU-D", "", bad},
        {QString("QU") + QChar(0x0105) + "D", "", bad}, // above 255 counts as '?'
    };
    for (const Case& c : cases) {
        // The text and the Latin-1 byte overloads must give the same bytes. A case that expects an
        // error must throw MeroError, because reaching the check of an empty error fails.
        try {
            EXPECT_EQ(Base64Coder::Base64Decode(QStringView(c.text)), c.bytes) << c.text.toStdString();
            EXPECT_EQ(Base64Coder::Base64Decode(QByteArrayView(c.text.toLatin1())), c.bytes);
            EXPECT_TRUE(c.error.isEmpty()) << c.text.toStdString();
        } catch (const MeroError& e) {
            EXPECT_EQ(e.description, c.error) << c.text.toStdString();
            // Every decoder error carries this same number.
            EXPECT_EQ(e.number, -2147221504);
        }
    }
    // This is a decoder case checked in the other direction: the UTF-8 bytes encode to the same
    // Base64 text.
    EXPECT_EQ(Base64Coder::Base64Encode("żół"), "xbzDs8WC");
}

TEST(IndexFile, LinesRoundTripThroughTheCoding) {
    // The lines include a column header, tabs, an embedded CRLF and characters outside the basic
    // plane, so the coding must carry any text, line breaks included.
    const QStringList lines = {"# 16 arch\tzespol", "Zażółć gęślą jaźń\tkolumna", "dwie\r\nlinie", "€ 😀 ё",
                               "a"};
    QByteArray body;
    for (const QString& l : lines)
        body += EncodeIndexLine(l);
    // The coded body holds no CRLF even though one line contains one, and no plain text shows
    // through.
    EXPECT_FALSE(body.contains("\r\n"));
    EXPECT_FALSE(body.contains("Za"));
    EXPECT_EQ(DecodeIndexLine(body), lines);
    // Blank pieces between lines are skipped.
    const QByteArray blank = Base64Coder::ComplementBytes("  \r\n");
    EXPECT_EQ(DecodeIndexLine(blank + body + blank), lines);
}

TEST(IndexFile, SavedFileByteForByte) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    EntryTable t;
    IndexEntry e = test::SampleScan("7/A", 3, "jan");
    e.datatype = "usc_a";
    e.data[4] = "Ewa";
    t.append(e);
    IndexEntry e2 = test::SampleScan("7/A", 4, "jan");
    e2.unit_szwa_id.clear();
    t.append(e2);
    // "/" in a signature is part of the unit's name, not a folder: use one without it.
    t[0].jedn = t[1].jedn = "7A";
    SaveIndexData(t, "Dane");
    const QByteArray file = test::ReadAll("Dane/54_1234_1_7A.mero");
    // The header is plain text with CRLF line ends and ends with an empty line. The author comes
    // from the entries, and the Unit_Szwa_ID line is present because the first entry keeps its
    // portal id.
    const QByteArray header =
        "# MERO - Talwendor\r\n# Version: " + AppVer().toLatin1() +
        "\r\n# Filename: 54_1234_1_7A.mero\r\n# Author: jan\r\n# Archive: 54\r\n"
        "# Collection: 1234\r\n# Series: 1\r\n# Unit: 7A\r\n# Unit_Szwa_ID: 9876543\r\n\r\n";
    ASSERT_TRUE(file.startsWith(header)) << file.left(300).toStdString();
    // These are the sixteen fixed columns, matching the count 16 in each column header.
    const QString fixed = "arch\tzespol\tseria\tjedn\tpicid\tpicnum\tmerge\twpisnum\tyear\tnodata\tuser_id\t"
                          "datatype\tlastmod\tage_prim_type\tage_sec_type\tother_names";
    // Each entry gets its own column header because their field sets differ: the usc_a entry lists
    // its data tags plus comment, while the entry with no datatype lists only comment. Each record
    // is the fixed columns followed by its data slots.
    EXPECT_EQ(BodyLines(file),
              QStringList({"# 16 " + fixed +
                               "\tprim_ffname\tprim_flname\tprim_mfname\tprim_mlname\tprim_fname\tcomment\t",
                           "54\t1234\t1\t7A\tpic3\t3\t0\t1\t\t0\tjan\tusc_a\t2026-03-14 "
                           "10:03:00\t-1\t-1\t\t\t\t\t\tEwa\t\t",
                           "# 16 " + fixed + "\tcomment",
                           "54\t1234\t1\t7A\tpic4\t4\t0\t1\t\t0\tjan\t\t2026-03-14 10:04:00\t-1\t-1\t\t"}));
    // The whole file is exactly the header followed by each body line coded by EncodeIndexLine,
    // with nothing in between.
    EXPECT_EQ(file, header + EncodeIndexLine(BodyLines(file)[0]) + EncodeIndexLine(BodyLines(file)[1]) +
                        EncodeIndexLine(BodyLines(file)[2]) + EncodeIndexLine(BodyLines(file)[3]));

    // No portal id: no Unit_Szwa_ID line.
    IndexEntry rep = e2;
    // IndexFileHeader puts the given version into the Version line, and an entry whose portal id
    // was cleared gets no Unit_Szwa_ID line.
    EXPECT_FALSE(IndexFileHeader(rep, "2000005").contains("Unit_Szwa_ID"));
    EXPECT_TRUE(IndexFileHeader(rep, "2000005").contains("# Version: 2000005\r\n"));
}

TEST(IndexFile, EveryFieldSetRoundTrips) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    QDir().mkdir("Dane");
    // SampleUnitTable holds entries of several field sets, and saving it must show no message.
    const EntryTable t = test::SampleUnitTable();
    SaveIndexData(t, "Dane");
    EXPECT_TRUE(notes.calls.isEmpty());
    const QByteArray file = test::ReadAll("Dane/54_1234_1_77.mero");

    // One column header before every change of type, and the data slot count of each set.
    const QStringList lines = BodyLines(file);
    QStringList kinds;
    for (const QString& l : lines)
        kinds << (l.startsWith("# ") ? "H" + l.section('\t', -1) : QString::number(l.count('\t') + 1));
    EXPECT_EQ(kinds, QStringList({"H", "23", "Hsec_flname", "32", "Hcomment", "26", "Hcomment", "17",
                                  "Hcomment", "25", "H", "23"}));

    const QList<IndexEntry> read = Readfile("Dane/54_1234_1_77.mero");
    EXPECT_TRUE(notes.calls.isEmpty());
    // The empty entry 2 of scan 5 is dropped; entry 2 of scan 1 keeps its place at the end.
    ASSERT_EQ(read.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(read[i], AsRead(t.at(i))) << "entry " << i;
    // Line breaks inside a text survive the save and the read, and data slot 15 of the second
    // entry comes back as well.
    EXPECT_EQ(read[0].data[5], "Pierwsza linia uwagi\r\nDruga linia: żółć, gęś");
    EXPECT_EQ(DecodeOtherNames(read[0].other_names).size(), 2);
    EXPECT_EQ(read[1].data[15], "ukryta kolumna");
    EXPECT_EQ(read[0].unit_szwa_id, "9876543");
    // The fourth entry's scan file and unit key are rebuilt from its record columns on reading.
    EXPECT_EQ(read[3].scan_file, "scan0004.jpg");
    EXPECT_EQ(read[3].unit_key, "54_1234_1_77");
}

TEST(IndexFile, TextsGoThroughTheCodePageAndTabsBecomeSpaces) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    EntryTable t;
    IndexEntry e = test::SampleScan("8", 1);
    e.datatype = "usc_d";
    // Cyrillic letters have no place in the code page and come back as '?', while ß and ż are
    // kept. A tab becomes a space in data slots, in the year and in other_names alike.
    e.data[0] = "Ђорђе ß ż\tpo tabie";
    e.year = "18\t90";
    e.other_names = "<person>Иван<col>Ż<col>";
    t.append(e);
    SaveIndexData(t, "Dane");
    const QList<IndexEntry> read = Readfile("Dane/54_1234_1_8.mero");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].data[0], "?????"
                               " ß ż po tabie");
    EXPECT_EQ(read[0].year, "18 90");
    EXPECT_EQ(read[0].other_names, "<person>????"
                                   "<col>Ż<col>");
}

TEST(IndexFile, TextCodingCases) {
    // Characters outside the code page found after long plain runs, tabs at every place of a
    // run, letters of two, three and four bytes, a lone surrogate: the record line carries the
    // same text as converting the whole field would.
    struct Case {
        QString text;
        QString data;  // a data slot: through the code page
        QString picid; // a plain column: not converted
    };
    // A lone high surrogate, which is not valid UTF-16 on its own.
    const QString lone = QString(QChar(0xD800));
    // Each case gives the input, what a data slot holds after the code page, and what the plain
    // picid column holds; picid keeps every character and only turns tabs into spaces.
    const Case cases[] = {
        {"abcdefghij", "abcdefghij", "abcdefghij"},
        {"abc\tdefgh\t", "abc defgh ", "abc defgh "},
        {"\tabcdefg", " abcdefg", " abcdefg"},
        {"abcdefgh\t", "abcdefgh ", "abcdefgh "},
        {"Kowalski Ђ", "Kowalski ?", "Kowalski Ђ"},
        // Letters the code page lacks become their base letter; '?' only where none fits.
        {"Peña Søren Ångström", "Pena Soren Angström", "Peña Søren Ångström"},
        {"Ñuñez ØRSTED Ħal ı ç", "Nunez ORSTED Hal i ç", "Ñuñez ØRSTED Ħal ı ç"},
        {"Ŵales Ǹ ș ĩ²", "Wales N s i2", "Ŵales Ǹ ș ĩ²"},
        {"Иван ω 漢", "???? ? ?", "Иван ω 漢"},
        {"Łęcka-Żurawska€", "Łęcka-Żurawska€", "Łęcka-Żurawska€"},
        {"abcdefgh😀x", "abcdefgh?x", "abcdefgh😀x"},
        {"abcdefgh" + lone + "x", "abcdefgh?x", QString::fromUtf8(("abcdefgh" + lone + "x").toUtf8())},
    };
    for (const Case& c : cases) {
        IndexEntry e = test::SampleScan("8", 1);
        e.datatype = "usc_d";
        e.data[0] = c.text;
        e.picid = c.text;
        // A usc_d record here has 17 fields, the 16 fixed columns and one data slot, so field 16
        // is data[0] and field 4 is picid.
        const QStringList fields = IndexRecordLine(e, 1).split('\t');
        ASSERT_EQ(fields.size(), 17) << c.text.toStdString();
        EXPECT_EQ(fields[16], c.data) << c.text.toStdString();
        EXPECT_EQ(fields[4], c.picid) << c.text.toStdString();
    }
}

TEST(IndexFile, ALargeUnitReadsBackWithRepeatedAndUniqueTexts) {
    // Thousands of entries: texts that recur on many records and texts of one record only,
    // short and long, empty slots, several units' worth of years and dates.
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    QDir().mkdir("Dane");
    EntryTable t;
    const QStringList given = {"Józef", "Marianna", "Jan", "Łucja", "Stanisław"};
    // Every 50th entry is kat_z, so the field set changes often and each change needs a new column
    // header.
    for (int i = 1; i <= 3000; ++i) {
        IndexEntry e = test::SampleScan("9", i);
        e.datatype = i % 50 == 0 ? "kat_z" : "kat_a";
        e.year = QString::number(1800 + i % 120);
        e.data[0] = given[i % given.size()];
        e.data[1] = QStringLiteral("Nazwisko%1").arg(i);                        // unique
        // Every third entry shares one of up to 700 texts; the others leave the slot empty.
        e.data[2] = i % 3 ? QString() : QStringLiteral("żona %1").arg(i % 700); // repeated, some empty
        e.data[5] = QString(60 + i % 7, QChar(u'ś'));                           // long texts
        e.other_names = i % 4 ? QString() : EncodeOtherNames({{given[i % 5], "Żółkiewski", "świadek"}});
        t.append(e);
    }
    SaveIndexData(t, "Dane");
    const QList<IndexEntry> read = Readfile("Dane/54_1234_1_9.mero");
    EXPECT_TRUE(notes.calls.isEmpty());
    ASSERT_EQ(read.size(), t.size());
    for (int i = 0; i < t.size(); ++i)
        ASSERT_EQ(read[i], AsRead(t.at(i))) << "entry " << i;
    // Equal texts of different records share one string.
    EXPECT_EQ(read[4].data[0].constData(), read[9].data[0].constData());
}

TEST(IndexFile, ReaderLayouts) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    // The portal id has spaces around it, and the reader trims them to 4242.
    const QString h = "# MERO - Talwendor\r\n# Unit_Szwa_ID:  4242 \r\n\r\n";
    struct Case {
        const char* name;
        QByteArray file;
        int entries;
    };
    // 14 fixed columns, header without a count.
    ASSERT_TRUE(
        test::WriteAll("legacy.mero", MakeFile(h, {kHeader14,
                                                   "1\t2\t3\t4\tp1\t1\t0\t1\t1901\t0\tola\tkat_d\t"
                                                   "2020-01-01 00:00:00\t<person>A<col>B<col>C\tuwaga",
                                                   "too\tshort"})));
    auto legacy = Readfile("legacy.mero");
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy[0].age_prim_type, -1);
    EXPECT_EQ(legacy[0].age_sec_type, -1);
    EXPECT_EQ(legacy[0].other_names, "<person>A<col>B<col>C");
    EXPECT_EQ(legacy[0].data[0], "uwaga");
    EXPECT_EQ(legacy[0].unit_szwa_id, "4242");
    EXPECT_EQ(legacy[0].user_id, "ola");
    EXPECT_EQ(legacy[0].year, "1901");

    // A count of 18: data from column 18, no age types and no other persons.
    ASSERT_TRUE(test::WriteAll(
        "c18.mero", MakeFile("# MERO\r\n\r\n", {"# 18 arch\tx", "1\t2\t3\t4\tp1\t5\t0\t2\t\t0\tola\tkat_d\t"
                                                                "t\t3\t4\tinni\tc16\tc17\td0\td1"})));
    auto c18 = Readfile("c18.mero");
    ASSERT_EQ(c18.size(), 1);
    EXPECT_EQ(c18[0].age_prim_type, 0);
    EXPECT_EQ(c18[0].other_names, "");
    EXPECT_EQ(c18[0].data[0], "d0");
    EXPECT_EQ(c18[0].data[1], "d1");
    EXPECT_EQ(c18[0].picnum, 5);
    EXPECT_EQ(c18[0].wpisnum, 2);
    EXPECT_EQ(c18[0].unit_szwa_id, "");

    // Only a header, and a missing file: one blank entry, no message.
    ASSERT_TRUE(test::WriteAll("header.mero", h.toUtf8()));
    // A header-only file and a missing file both give one blank entry and show nothing.
    EXPECT_EQ(Readfile("header.mero"), QList<IndexEntry>({IndexEntry{}}));
    EXPECT_EQ(Readfile("missing.mero"), QList<IndexEntry>({IndexEntry{}}));
    EXPECT_TRUE(notes.calls.isEmpty());

    // A first line that is no column header: a message, then the line is read as a record.
    ASSERT_TRUE(test::WriteAll("nohead.mero", MakeFile(h, {"1\t2\t3\t4\tp\t1\t0\t1\t\t0\tu\t\tt\tinni\tc"})));
    auto nohead = Readfile("nohead.mero");
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(
        notes.calls[0].text,
        "Błąd wczytywania pliku - niewłaściwy nagłówek\r\n1\t2\t3\t4\tp\t1\t0\t1\t\t0\tu\t\tt\tinni\tc");
    ASSERT_EQ(nohead.size(), 1);
    EXPECT_EQ(nohead[0].other_names, "inni");
}

TEST(IndexFile, ReaderErrorsAbandonTheFile) {
    test::TempProgramFolder folder;
    const QString h = "# MERO\r\n\r\n";
    // rec is a 17-field record of the 16-column layout, with %1 in the picnum column and one empty
    // data column at the end.
    const QString rec = "1\t2\t3\t4\tp\t%1\t0\t1\t\t0\tu\t\tt\t-1\t-1\t\t";
    const QString head = "# 16 arch";
    struct Case {
        const char* name;
        QByteArray file;
        const char* message;
    };
    // The cases cover damaged Base64 of two kinds, a picnum that is no number or too large, a
    // column count that is no number, and too many data columns. rec's one data column plus 21
    // more makes 22, one more than data holds.
    const Case cases[] = {
        {"b64", h.toUtf8() + Base64Coder::ComplementBytes("QUJD!!==\r\n"),
         "Błąd odczytu pliku - Readfile\r\n4\r\n-2147221504 - Illegal character in Base64 encoded data."},
        {"len", h.toUtf8() + Base64Coder::ComplementBytes("QUJDRA\r\n"),
         "Błąd odczytu pliku - Readfile\r\n4\r\n-2147221504 - Length of Base64 encoded input string is not a "
         "multiple of 4."},
        {"num", MakeFile(h, {head, rec.arg("x")}),
         "Błąd odczytu pliku - Readfile\r\n5\r\n13 - Niezgodność typów"},
        {"big", MakeFile(h, {head, rec.arg("40000")}),
         "Błąd odczytu pliku - Readfile\r\n5\r\n6 - Przepełnienie"},
        {"count", MakeFile(h, {"# x arch", rec.arg(1)}),
         "Błąd odczytu pliku - Readfile\r\n5\r\n13 - Niezgodność typów"},
        {"cols", MakeFile(h, {head, rec.arg(1) + QString("\tx").repeated(21)}),
         "Błąd odczytu pliku - Readfile\r\n6\r\n9 - Indeks poza zakresem"},
    };
    for (const Case& c : cases) {
        test::RecordingNotifier notes;
        const QString path = QString(c.name) + ".mero";
        ASSERT_TRUE(test::WriteAll(path, c.file));
        // Any of these errors drops what was read, returns one blank entry and shows exactly one
        // message.
        EXPECT_EQ(Readfile(path), QList<IndexEntry>({IndexEntry{}})) << c.name;
        ASSERT_EQ(notes.calls.size(), 1) << c.name;
        EXPECT_EQ(notes.calls[0].text, QString::fromUtf8(c.message)) << c.name;
    }
    // 21 data columns are still fine.
    test::RecordingNotifier notes;
    // One data column plus 20 more makes 21, the most allowed, so the last one lands in data[20].
    ASSERT_TRUE(test::WriteAll("ok.mero", MakeFile(h, {head, rec.arg(1) + QString("\tx").repeated(20)})));
    EXPECT_EQ(Readfile("ok.mero")[0].data[20], "x");
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST(IndexFile, NumberColumnsHaveDefinedResults) {
    test::TempProgramFolder folder;
    const QString h = "# MERO\r\n\r\n";
    const QString rec = "1\t2\t3\t4\tp\t%1\t0\t1\t\t0\tu\t\tt\t-1\t-1\t\t";
    const char* mismatch = "Błąd odczytu pliku - Readfile\r\n5\r\n13 - Niezgodność typów";
    const char* overflow = "Błąd odczytu pliku - Readfile\r\n5\r\n6 - Przepełnienie";
    struct Case {
        const char* header;  // the column header line
        const char* number;  // the record's scan number
        int picnum;          // when read
        const char* message; // else the message
    };
    // picnum must round to a value in the 16-bit signed range. Halves round to even (2.5 gives 2,
    // 3.5 gives 4), and 32767.5 overflows because it rounds to 32768. Surrounding spaces, one sign
    // and exponents are accepted; NaN, infinity, a comma, an empty text or doubled signs are type
    // mismatches. The count in the column header follows the same rules, and 16.4 is accepted.
    const Case cases[] = {
        {"# 16 arch", "nan", 0, mismatch},      {"# 16 arch", "NaN", 0, mismatch},
        {"# 16 arch", "inf", 0, mismatch},      {"# 16 arch", "-inf", 0, mismatch},
        {"# 16 arch", "infinity", 0, mismatch}, {"# 16 arch", "1e999", 0, overflow},
        {"# 16 arch", "-1e999", 0, overflow},   {"# 16 arch", "32768", 0, overflow},
        {"# 16 arch", "-32769", 0, overflow},   {"# 16 arch", "99999999999999999999", 0, overflow},
        {"# 16 arch", "32767.5", 0, overflow},  {"# 16 arch", "2.5", 2, nullptr},
        {"# 16 arch", "3.5", 4, nullptr},       {"# 16 arch", " 7 ", 7, nullptr},
        {"# 16 arch", "+12", 12, nullptr},      {"# 16 arch", "-32768", -32768, nullptr},
        {"# 16 arch", "32767", 32767, nullptr}, {"# 16 arch", "1e-999", 0, nullptr},
        {"# 16 arch", "1e2", 100, nullptr},     {"# 16 arch", "1,5", 0, mismatch},
        {"# 16 arch", "", 0, mismatch},         {"# 16 arch", "++1", 0, mismatch},
        {"# 16 arch", "+-1", 0, mismatch},      {"# 16 arch", "-+1", 0, mismatch},
        {"# 16 arch", "+.5e1", 5, nullptr},     {"# 16 arch", "- 1", 0, mismatch},
        {"# nan arch", "1", 0, mismatch},       {"# inf arch", "1", 0, mismatch},
        {"# 1e999 arch", "1", 0, overflow},     {"# 16.4 arch", "5", 5, nullptr},
    };
    for (const Case& c : cases) {
        test::RecordingNotifier notes;
        ASSERT_TRUE(test::WriteAll("n.mero", MakeFile(h, {c.header, rec.arg(c.number)})));
        const QList<IndexEntry> read = Readfile("n.mero");
        const std::string what = std::string(c.header) + " / " + c.number;
        // An error case must give the blank entry and exactly the expected message; any other case
        // must show nothing and give the expected picnum.
        if (c.message) {
            EXPECT_EQ(read, QList<IndexEntry>({IndexEntry{}})) << what;
            ASSERT_EQ(notes.calls.size(), 1) << what;
            EXPECT_EQ(notes.calls[0].text, QString::fromUtf8(c.message)) << what;
        } else {
            EXPECT_TRUE(notes.calls.isEmpty()) << what;
            ASSERT_EQ(read.size(), 1) << what;
            EXPECT_EQ(read[0].picnum, c.picnum) << what;
        }
    }
}

TEST(IndexFile, ADamagedLineAnywhereIsReportedAloneBeforeAnythingIsRead) {
    test::TempProgramFolder folder;
    const QString h = "# MERO\r\n\r\n";
    const QString rec = "1\t2\t3\t4\tp\t%1\t0\t1\t\t0\tu\t\tt\t-1\t-1\t\t";
    const QByteArray badLine = Base64Coder::ComplementBytes("QUJD!!==\r\n");
    const char* b64 =
        "Błąd odczytu pliku - Readfile\r\n4\r\n-2147221504 - Illegal character in Base64 encoded data.";
    struct Case {
        const char* name;
        QByteArray file;
        QStringList messages;
    };
    // The whole body is decoded before any record is parsed, so a damaged line anywhere gives only
    // the decoding error, even after a bad number or a missing column header. Without a damaged
    // line, the header warning comes first and then the number error.
    const Case cases[] = {
        // A bad number, then a damaged line: the damaged line is the error.
        {"after-number", MakeFile(h, {"# 16 arch", rec.arg("x")}) + badLine, {QString::fromUtf8(b64)}},
        // No column header first, then a damaged line: only the error, no header warning.
        {"after-nohead", MakeFile(h, {rec.arg(1)}) + badLine, {QString::fromUtf8(b64)}},
        // No column header first, then a bad number: the warning, then the error.
        {"nohead-number",
         MakeFile(h, {rec.arg(1), rec.arg("x")}),
         {"Błąd wczytywania pliku - niewłaściwy nagłówek\r\n" + rec.arg(1),
          QString::fromUtf8("Błąd odczytu pliku - Readfile\r\n5\r\n13 - Niezgodność typów")}},
    };
    for (const Case& c : cases) {
        test::RecordingNotifier notes;
        ASSERT_TRUE(test::WriteAll(QString(c.name) + ".mero", c.file));
        EXPECT_EQ(Readfile(QString(c.name) + ".mero"), QList<IndexEntry>({IndexEntry{}})) << c.name;
        QStringList shown;
        for (const auto& call : notes.calls)
            shown << call.text;
        EXPECT_EQ(shown, c.messages) << c.name;
    }
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// A damaged body full of line-feed bytes: the reader makes room for what it decoded, not for
// every such byte (on a system that does not over-commit memory the latter fails at once).
TEST(IndexFile, ADamagedBodyDoesNotMakeRoomForEveryLineFeedByte) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    QByteArray file = "# MERO\r\n\r\n";
    // The body is 4 Mi line-feed bytes passed through ComplementBytes, and reading it must end in
    // the Base64 error rather than in a failed allocation.
    file += Base64Coder::ComplementBytes(QByteArray(4 << 20, '\n'));
    ASSERT_TRUE(test::WriteAll("lf.mero", file));
    // Room for 4 million entries would take gigabytes; the process may take 1 GB more.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    QFile statm("/proc/self/statm");
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    // The first field of statm is the process size in pages. The new limit is that size in bytes
    // plus 2^30, so reading may take at most 1 GiB more.
    const rlim_t pages = rlim_t(statm.readAll().split(' ').value(0).toULongLong());
    rlimit tight = old;
    tight.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const QList<IndexEntry> read = Readfile("lf.mero");
    // The old limit is restored before the checks, so a failed assertion does not leave the
    // process limited.
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(read, QList<IndexEntry>({IndexEntry{}}));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text,
              QString::fromUtf8("Błąd odczytu pliku - Readfile\r\n4\r\n-2147221504 - Illegal "
                                "character in Base64 encoded data."));
}
#endif

TEST(IndexFile, SaveWritesChangedPortalUnitsAndReportsFailures) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    QDir().mkdir("Dane");
    QStringList events;
    SaveHooks hooks;
    // The hooks record events in order: the local-unit save comes first, then the lamp, then the
    // noted save time.
    hooks.saveChangedLocalUnits = [&](const EntryTable&) { events << "local"; };
    hooks.savingStarted = [&] { events << "lamp"; };
    hooks.noteSaved = [&](const QDateTime&) { events << "saved"; };
    SetSaveHooks(hooks);

    EntryTable t;
    t.append(test::SampleScan("A", 1));
    t.append(test::SampleScan("B", 1, "bartek"));
    // Unit C has no changed entry and is not written. Unit D has a local folder and is left to the
    // local-unit save. Unit B's first entry is made unchanged further down, so its second entry
    // decides the author.
    IndexEntry unchanged = test::SampleScan("C", 1);
    unchanged.changed = false;
    t.append(unchanged);
    IndexEntry local = test::SampleScan("D", 1);
    local.local_dir = "/home/x/skany";
    t.append(local);
    // Unit E has only an entry 2: no scans, not written.
    IndexEntry orphan = test::SampleScan("E", 1);
    orphan.wpisnum = 2;
    orphan.data[0] = "x";
    t.append(orphan);
    // The first changed entry of B decides the author.
    t[1].changed = false;
    IndexEntry b2 = test::SampleScan("B", 2, "celina");
    t.append(b2);
    // Unit A cannot be written: a folder stands where its file goes.
    QDir().mkdir("Dane/54_1234_1_A.mero");

    SaveIndexData(t, "Dane");
    // A unit that fails does not stop the others: one warning names A, B is written with both
    // entries, and the events still come in full order.
    EXPECT_EQ(events, QStringList({"local", "lamp", "saved"}));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].title, "Zapis indeksu");
    EXPECT_EQ(notes.calls[0].text,
              "Nie udało się zapisać indeksu 54_1234_1_A.mero.\r\n"
              "Plik nie powstał: wpisane dane są tylko w pamięci programu (szczegóły w mero_http.log).");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
    const QByteArray fileB = test::ReadAll("Dane/54_1234_1_B.mero");
    EXPECT_TRUE(fileB.contains("# Author: celina\r\n"));
    EXPECT_EQ(Readfile("Dane/54_1234_1_B.mero").size(), 2);
    // No file is made for C, D or E; E's skip and A's write error go to the log instead.
    EXPECT_FALSE(QFileInfo::exists("Dane/54_1234_1_C.mero"));
    EXPECT_FALSE(QFileInfo::exists("Dane/54_1234_1_D.mero"));
    EXPECT_FALSE(QFileInfo::exists("Dane/54_1234_1_E.mero"));
    const QByteArray log = test::ReadAll("mero_http.log");
    EXPECT_TRUE(log.contains("  Pominieto zapis 54_1234_1_E.mero - indeks bez skanow\r\n"));
    EXPECT_TRUE(log.contains("  BLAD zapisu Dane/54_1234_1_A.mero ("));

    // An unexpected error ends the save with the routine's message.
    hooks.saveChangedLocalUnits = [](const EntryTable&) { throw MeroError(61, "Dysk pełny", 3); };
    SetSaveHooks(hooks);
    SaveIndexData(t, "Dane");
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[1].text, "Dysk pełny\r\nSaveIndexData\r\n0");
    // Clearing the hooks keeps later tests from seeing these lambdas.
    SetSaveHooks({});
}

// A save whose bytes the file already holds writes nothing: no lamp, no save time, no backup
// in place of the version before, and the file keeps its time.
TEST(IndexFile, SavingTheSameBytesAgainWritesNothing) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    QStringList events;
    SaveHooks hooks;
    hooks.savingStarted = [&] { events << "lamp"; };
    hooks.noteSaved = [&](const QDateTime&) { events << "saved"; };
    SetSaveHooks(hooks);
    EntryTable t;
    t.append(test::SampleScan("A", 1));
    t.append(test::SampleScan("A", 2));
    // Two saves with different data: the second keeps the first version in Kopia, so the backup
    // differs from the saved file.
    ASSERT_TRUE(SaveIndexData(t, "Dane"));
    t[1].data[0] = "Nowak";
    ASSERT_TRUE(SaveIndexData(t, "Dane"));
    EXPECT_EQ(events, QStringList({"lamp", "saved", "lamp", "saved"}));
    const QString path = "Dane/54_1234_1_A.mero";
    const QByteArray saved = test::ReadAll(path);
    const QByteArray backup = test::ReadAll("Kopia/54_1234_1_A.mero");
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_NE(backup, saved);
    // The file time is set back one day, so any needless rewrite would show as a newer time.
    const QDateTime time = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    events.clear();
    // The third save produces the same bytes. It still returns true but fires no hook and leaves
    // the file, the backup and the file time as they were.
    EXPECT_TRUE(SaveIndexData(t, "Dane"));
    EXPECT_TRUE(events.isEmpty()) << events.join(' ').toStdString();
    EXPECT_EQ(test::ReadAll(path), saved);
    EXPECT_EQ(test::ReadAll("Kopia/54_1234_1_A.mero"), backup);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), time.toSecsSinceEpoch());
    SetSaveHooks({});
}

TEST(IndexFile, AUnitWithOnlyEmptyScansIsWrittenWithOneColumnHeader) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    EntryTable t;
    // Three scans with no data share one field set, so a single column header covers all three
    // records.
    for (int i = 1; i <= 3; ++i)
        t.append(test::SampleScan("9", i));
    SaveIndexData(t, "Dane");
    const QStringList lines = BodyLines(test::ReadAll("Dane/54_1234_1_9.mero"));
    // Four lines: one column header and three records, and the header ends with other_names and
    // comment.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith("other_names\tcomment"));
    EXPECT_EQ(Readfile("Dane/54_1234_1_9.mero").size(), 3);
}

TEST(IndexFile, CodesThatCannotStandInAFileNameAreReplacedInTheNameOnly) {
    // Slash, backslash, colon and * ? " < > | each become '-' in the file name, while dots stay,
    // so ../x gives a name starting with .. but no folder step.
    struct Case {
        const char* jedn;
        const char* fileName;
    } cases[] = {
        {"III/12", "54_1234_1_III-12.mero"},
        {"a\\b:c", "54_1234_1_a-b-c.mero"},
        {"1*2?3\"4<5>6|7", "54_1234_1_1-2-3-4-5-6-7.mero"},
        {"../x", "54_1234_1_..-x.mero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jedn);
        test::TempProgramFolder folder;
        test::RecordingNotifier notes;
        QDir().mkdir("Dane");
        EntryTable t;
        t.append(test::SampleScan(c.jedn, 1));
        t[0].data[0] = "Jan";
        t[0].datatype = "usc_d";
        // chopped(5) removes .mero, leaving the unit key, which uses the same safe form as the
        // file name.
        const QString key = QString(c.fileName).chopped(5);
        EXPECT_EQ(t[0].unit_key, key);
        EXPECT_EQ(IndexFileName(t[0]), c.fileName);
        SaveIndexData(t, "Dane");
        EXPECT_TRUE(notes.calls.isEmpty());
        // Exactly one file appears in Dane, so no character made a subfolder or a second file.
        EXPECT_EQ(QDir("Dane").entryList(QDir::Files), QStringList({c.fileName}));
        const QByteArray file = test::ReadAll(QStringLiteral("Dane/") + c.fileName);
        // The header names the file by its safe name and the unit by its real code.
        EXPECT_TRUE(file.contains(QByteArray("# Filename: ") + c.fileName + "\r\n"));
        EXPECT_TRUE(file.contains(QByteArray("# Unit: ") + c.jedn + "\r\n"));
        const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/") + c.fileName);
        ASSERT_EQ(read.size(), 1);
        // On reading, jedn comes back as the real code, while unit_key and the scan path use the
        // safe key.
        EXPECT_EQ(read[0].jedn, c.jedn);
        EXPECT_EQ(read[0].unit_key, key);
        EXPECT_EQ(read[0].data[0], "Jan");
        EXPECT_EQ(ScanRelPath(read[0]), QStringLiteral("Skany/") + key + "/scan0001.jpg");
    }
}
