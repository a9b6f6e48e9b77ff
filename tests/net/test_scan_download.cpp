// The scan download against the demo portal: units read from the portal's pages or from their
// index files, the entries and files made, and the download loop with its pause and failures.
#include "DemoServer.h"
#include "NetTestLog.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/IndexFile.h"
#include "net/Login.h"
#include "net/ScanDownload.h"
#include "net/WinInetModule.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mero;

namespace {

class ScanDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.IsRunning()) << server_.Errors().toStdString();
        server_.PointProgramHere();
        SetRetryWaitUnitMs(10);
        // The folders start-up makes.
        QDir().mkpath("Dane");
        QDir().mkpath("Skany");
        // A real login: the patterns the server sends must read its own portal pages.
        ASSERT_TRUE(RunLogin(login_, user_, "demo", "demo", false));
    }
    void TearDown() override { SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs); }

    static UnitRow Unit(const QString& code, const QString& portalId, const QString& year = {},
                        const QString& datatype = {}) {
        return UnitRow{code, "Księga " + code, year, datatype, portalId};
    }

    bool Download(const DownloadRequest& r) {
        strip_.clear();
        return DownloadUnits(table_, login_, r, [this](double f, const QString& text, bool withPercent) {
            strip_.append(QString("%1|%2|%3").arg(f, 0, 'f', 2).arg(text).arg(withPercent));
        });
    }

    QString Loop(const std::function<void()>& onSaved = {}) {
        QString last;
        downloading_ = true;
        LoadPicsProgress progress;
        DownloadLoopUi ui;
        ui.status = [&](double f, const QString& text, bool busy) {
            if (!busy) last = QString::number(f) + "|" + text;
        };
        ui.scanSaved = [&] {
            ++saved_;
            if (onSaved) onSaved();
        };
        RunDownloadLoop(table_, downloading_, progress, ui);
        return last;
    }

    QList<int> Picnums() const {
        QList<int> out;
        for (const IndexEntry& e : table_)
            out.append(e.picnum);
        return out;
    }

    test::TempProgramFolder folder_;
    test::DemoServer server_;
    test::RecordingNotifier notes_;
    LoginValues login_;
    UserSettings user_;
    EntryTable table_;
    QStringList strip_;
    bool downloading_ = false;
    int saved_ = 0;
};

TEST_F(ScanDownloadTest, CurrentPortalUnitsAreNumberedOnAcrossUnits) {
    DownloadRequest r{
        "39", "1845", "1", {Unit("12", "555", "1890", "kat_a"), Unit("14", "556", "1891", "kat_c")}};
    ASSERT_TRUE(Download(r));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 4, 5}));
    const IndexEntry& first = table_.at(0);
    EXPECT_EQ(first.picid, "/obrazy/555/1/");
    EXPECT_EQ(first.unit_key, "39_1845_1_12");
    EXPECT_EQ(first.scan_file, "scan0001.jpg");
    EXPECT_EQ(first.user_id, "demo");
    EXPECT_EQ(first.year, "1890");
    EXPECT_EQ(first.datatype, "kat_a");
    EXPECT_EQ(first.wpisnum, 1);
    EXPECT_EQ(first.age_prim_type, -1);
    EXPECT_TRUE(table_.at(1).year.isEmpty()) << "only the first new entry takes the unit's year";
    EXPECT_TRUE(table_.at(3).datatype.isEmpty());
    EXPECT_EQ(table_.at(3).unit_key, "39_1845_1_14");
    EXPECT_EQ(table_.at(4).scan_file, "scan0005.jpg");
    EXPECT_TRUE(QFile::exists("Dane/39_1845_1_12.mero"));
    EXPECT_TRUE(QFile::exists("Dane/39_1845_1_14.mero"));
    for (const IndexEntry& e : table_)
        EXPECT_FALSE(e.changed) << "stored: an untouched entry is not stored again, the AI may read its scan";
    EXPECT_TRUE(strip_.contains("0.00|Łączenie z serwerem.. (jednostka 12)|0"));
    EXPECT_TRUE(strip_.contains("0.50|Pobieranie indeksu dla jednostki 12.. |1"));
    EXPECT_EQ(strip_.last(), "1.00|Pobrano informacje o jednostkach|0");

    EXPECT_EQ(Loop(), "1|Pobrano skany: 5");
    for (const char* f : {"Skany/39_1845_1_12/scan0001.jpg", "Skany/39_1845_1_12/scan0003.jpg",
                          "Skany/39_1845_1_14/scan0005.jpg"})
        EXPECT_GT(QFileInfo(f).size(), 10000) << f;
    EXPECT_EQ(Loop(), "1|Gotowe") << "everything is on disk: nothing is fetched";

    // Opened again: from the index files, without asking the portal.
    server_.Configure({{"statuses", "500,500,500,500,500,500"}});
    ASSERT_TRUE(Download(r));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table_.at(0).picid, "/obrazy/555/1/");
    server_.Configure({{"reset", "1"}});

    // "Usuń wcześniej pobraną jednostkę": the index file and the scans go, the unit is read anew.
    r.removeOld = true;
    r.units = {Unit("12", "555")};
    ASSERT_TRUE(Download(r));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_12/scan0001.jpg"));
    EXPECT_TRUE(QFile::exists("Skany/39_1845_1_14/scan0005.jpg"));
}

TEST_F(ScanDownloadTest, OldPortalUnitsFollowThePagerAndStartAtOneEach) {
    ASSERT_TRUE(Download({"72", "1214", "0", {Unit("101", ""), Unit("102", "")}}));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(table_.at(2).picid, "700003");
    EXPECT_TRUE(table_.at(2).unit_szwa_id.isEmpty());
    EXPECT_TRUE(strip_.contains("1.00|Pobieranie indeksu dla jednostki 101.. |1"));
    // Pause after the first scan, then resume: only what is missing is fetched.
    EXPECT_EQ(Loop([this] { downloading_ = false; }), "1|Pobrano skany: 1");
    EXPECT_EQ(Loop(), "1|Pobrano skany: 4");
    EXPECT_EQ(saved_, 5);
    EXPECT_TRUE(QFile::exists("Skany/72_1214_0_102/scan0002.jpg"));
    EXPECT_EQ(Loop(), "1|Gotowe");
}

TEST_F(ScanDownloadTest, EntriesWhoseUnitFileCouldNotBeWrittenStayToBeStored) {
    // A folder where the unit's index file should go: the save fails and says so.
    ASSERT_TRUE(QDir().mkpath("Dane/39_1845_1_12.mero/x"));
    ASSERT_TRUE(Download({"39", "1845", "1", {Unit("12", "555")}}));
    ASSERT_EQ(table_.size(), 3);
    for (const IndexEntry& e : table_)
        EXPECT_TRUE(e.changed) << "not on disk: the next save must write it";
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_TRUE(notes_.calls[0].text.startsWith("Nie udało się zapisać indeksu")) << notes_.calls[0].text.toStdString();
}

TEST_F(ScanDownloadTest, AUnitWithoutScansEndsTheStep) {
    EXPECT_FALSE(Download({"39", "1845", "1", {Unit("20", "590")}}));
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_EQ(notes_.calls[0].text, "Błąd pobierania skanów");
    EXPECT_TRUE(strip_.contains("0.00|W jednostce 20 - brak skanów!|0"));
    // On the old portal such a unit is only skipped.
    notes_.calls.clear();
    EXPECT_TRUE(Download({"72", "1214", "0", {Unit("999", ""), Unit("102", "")}}));
    EXPECT_TRUE(notes_.calls.isEmpty());
    EXPECT_EQ(Picnums(), (QList<int>{1, 2}));
}

TEST_F(ScanDownloadTest, FailedScansAreCountedAndLogged) {
    ASSERT_TRUE(Download({"39", "1845", "1", {Unit("30", "591")}}));
    ASSERT_EQ(table_.size(), 4);
    EXPECT_EQ(Loop(), "1|Pobrano skany: 2 - nie pobrano: 2 (szczegóły w mero_http.log)");
    const QStringList log = test::LogLines();
    EXPECT_TRUE(log.contains("Nie zapisano skanu Skany/39_1845_1_30/scan0002.jpg"));
    EXPECT_TRUE(log.contains("Nie zapisano skanu Skany/39_1845_1_30/scan0003.jpg"));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_30/scan0002.jpg"));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_30/scan0002.jpg.part"));
    EXPECT_TRUE(QFile::exists("Skany/39_1845_1_30/scan0004.jpg")) << "the slow scan arrives";
}

TEST_F(ScanDownloadTest, HostileUnitCodesAreRefused) {
    const QStringList before = QDir(folder_.path() + "/..").entryList();
    ASSERT_TRUE(Download({"39", "1845", "1", {Unit("..", "555"), Unit("C:\\x", "555"), Unit("14", "556")}}));
    ASSERT_EQ(notes_.calls.size(), 2);
    EXPECT_TRUE(notes_.calls[0].text.startsWith("Serwer podał sygnaturę, która nie może być nazwą pliku"));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2}));
    // The folder above is shared with other programs: look only for what a unit could have made there.
    QStringList madeAbove;
    for (const QString& name : QDir(folder_.path() + "/..").entryList())
        if (!before.contains(name) &&
            (name.startsWith("Dane") || name.startsWith("Skany") || name.startsWith("39_") ||
             name.startsWith("scan") || name.endsWith(".mero") || name.endsWith(".jpg")))
            madeAbove << name;
    EXPECT_TRUE(madeAbove.isEmpty()) << madeAbove.join(", ").toStdString();
    EXPECT_EQ(QDir("Dane").entryList(QDir::Files), QStringList{"39_1845_1_14.mero"});

    // A name from a foreign index file that would lead out of "Skany" is not written.
    IndexEntry e = table_.at(0);
    e.scan_file = "../../escape.jpg";
    EntryTable t;
    t.append(e);
    table_ = t;
    EXPECT_EQ(Loop(), "1|Gotowe - nie pobrano: 1 (szczegóły w mero_http.log)");
    EXPECT_FALSE(QFile::exists("escape.jpg"));
    EXPECT_FALSE(QFile::exists("../escape.jpg"));
}

} // namespace
