// The single AI read through the real main window against the demo server's Gemini: Ctrl+G and
// the icon bar's AI icon, the question on a filled form, the values, ages, year and persons put
// into the form with their colours, the region boxes stored and drawn on the scan while the
// focus is in a filled box, and every refusal and failure.
#include "AiReadFixture.h"
#include "DemoRequests.h"
#include "TypingDriver.h"

#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBoxView.h"
#include "ai/ui/AiFormFill.h"
#include "ai/ui/AiUi.h"
#include "platform/CodePage.h"
#include "viewer/ScanView.h"
#include "viewer/ui/FxBar.h"
#include "viewer/ui/ImageFxUi.h"
#include "viewer/ui/ScanViewport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace mero;
using namespace mero::test;

namespace {

const QString kFilled =
    QStringLiteral("Formularz wypełniony przez AI - sprawdź dane (żółte pola, pomarańczowe - "
                   "odczyt niepewny)");
const QString kQuestion =
    QStringLiteral("Formularz zawiera już dane.\r\n\r\nTak - zastąp je odczytem AI\r\n"
                   "Nie - uzupełnij tylko puste pola\r\nAnuluj - zostaw formularz bez zmian");

} // namespace

TEST_F(AiReadFixture, OneReadFillsSetAWithPersonsColoursAndBoxes) {
    Open({"usc_a", "usc_a"});
    FitWholeScan();
    PressCtrlG();
    EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
    EXPECT_EQ(Status(), kFilled);

    const struct {
        const char* box;
        const char* text;
        QColor color;
    } cases[] = {
        {"txtDataA_4", "Jan Kanty", AiFormFill::FilledColor()},
        {"txtDataA_0", "Józef", AiFormFill::FilledColor()},
        {"txtDataA_1", "Kowalski", AiFormFill::FilledColor()},
        {"txtDataA_2", "Franciszka", AiFormFill::FilledColor()},
        {"txtDataA_3", "Zielińska", AiFormFill::UncertainColor()}, // in "niepewne"
        {"txtYear", "1887", AiFormFill::FilledColor()},
        {"txtFDataA_0", "Jan", AiFormFill::FilledColor()},
        {"txtLDataA_0", "Mazur", AiFormFill::FilledColor()},
        {"txtNDataA_0", "chrzestny", AiFormFill::FilledColor()},
        {"txtFDataA_1", "Ewa", AiFormFill::FilledColor()},
        {"txtLDataA_1", "Sowa", AiFormFill::FilledColor()},
        {"txtNDataA_1", "chrzestna", AiFormFill::FilledColor()},
        {"txtFDataA_2", "", NormalBase()}, // the empty row after the persons
    };
    for (const auto& c : cases) {
        QLineEdit* box = Line(QString::fromLatin1(c.box));
        ASSERT_TRUE(box) << c.box;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << c.box;
        EXPECT_EQ(box->palette().color(QPalette::Base), c.color) << c.box;
    }
    EXPECT_EQ(CommentText("txtDataA_5"), QStringLiteral("Krzczonów, 3 marca"));
    EXPECT_EQ(Form()->Set(GroupA)->Persons()->RowCount(), 3);
    EXPECT_TRUE(Shown().changed);

    // The boxes, in 1/10000 of the scan (the whole scan was sent, unturned).
    const QHash<QString, QString> expected = {
        {"t4", "1000 1500 1400 4800"}, {"t2", "1600 1500 2000 4800"}, {"t3", "2200 1500 2600 4800"},
        {"t0", "2800 1500 3200 4800"}, {"t1", "3400 1500 3800 4800"}, {"rok", "4000 1500 4400 4800"},
        {"o0", "7000 1000 7300 4000"}, {"o1", "7400 1000 7700 4000"}, // no box asked for the comment
    };
    DropAiBoxCache();
    EXPECT_EQ(LoadEntryBoxes(Shown()).value(AiEntryKey(Shown())), expected);
    const QString file = FromAnsi(ReadAll(QStringLiteral("Dane/AI/39_1845_1_12.txt")));
    EXPECT_TRUE(file.startsWith(QStringLiteral("101|1|1\t*\r\n101|1|1\tt4\t1000 1500 1400 4800\r\n")))
        << file.toStdString();

    // Stored with the entry when the user moves on; the next entry's form has no marks.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    const IndexEntry& first = Table().at(0);
    EXPECT_EQ(first.data[4], QStringLiteral("Jan Kanty"));
    EXPECT_EQ(first.data[3], QStringLiteral("Zielińska"));
    EXPECT_EQ(first.year, QStringLiteral("1887"));
    EXPECT_EQ(DecodeOtherNames(first.other_names).size(), 2);
    EXPECT_EQ(Line("txtDataA_3")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtYear")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtFDataA_0")->palette().color(QPalette::Base), NormalBase());
}

TEST_F(AiReadFixture, AFilledFormAsksYesNoOrCancel) {
    Open({"usc_a"});
    FitWholeScan();
    TypeInto(Line("txtDataA_4"), QStringLiteral("Ignacy"));
    TypeInto(Line("txtFDataA_0"), QStringLiteral("Maria"));
    TypeInto(Line("txtYear"), QStringLiteral("1890"));
    Shown().changed = false;

    // Cancel: the form stays as it is.
    notes.answers.enqueue(Notifier::Answer::Cancel);
    PressCtrlG();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, kQuestion);
    EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt przez AI"));
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNoCancel);
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Question);
    EXPECT_EQ(Status(), QStringLiteral("Odczyt przez AI anulowany"));
    EXPECT_EQ(Line("txtDataA_4")->text(), QStringLiteral("Ignacy"));
    EXPECT_EQ(Line("txtDataA_0")->text(), QString());
    EXPECT_FALSE(Shown().changed);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Dane/AI/39_1845_1_12.txt")));

    // No: only the blank boxes; the persons go into the rows after the typed one.
    notes.answers.enqueue(Notifier::Answer::No);
    PressCtrlG();
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(Status(), kFilled);
    const struct {
        const char* box;
        const char* text;
        bool marked;
    } afterNo[] = {
        {"txtDataA_4", "Ignacy", false}, {"txtYear", "1890", false},        {"txtFDataA_0", "Maria", false},
        {"txtDataA_0", "Józef", true},   {"txtDataA_3", "Zielińska", true}, {"txtFDataA_1", "Jan", true},
        {"txtLDataA_1", "Mazur", true},  {"txtFDataA_2", "Ewa", true},      {"txtFDataA_3", "", false},
    };
    for (const auto& c : afterNo) {
        QLineEdit* box = Line(QString::fromLatin1(c.box));
        ASSERT_TRUE(box) << c.box;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << c.box;
        EXPECT_EQ(box->palette().color(QPalette::Base) != NormalBase(), c.marked) << c.box;
    }
    EXPECT_TRUE(Shown().changed);
    // Boxes of what was filled only, added to the entry's earlier ones (no "*" line).
    const QHash<QString, QString> boxes = LoadEntryBoxes(Shown()).value(AiEntryKey(Shown()));
    EXPECT_FALSE(boxes.contains(QStringLiteral("t4")));
    EXPECT_FALSE(boxes.contains(QStringLiteral("rok")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("t0")));
    EXPECT_EQ(boxes.value(QStringLiteral("o1")), QStringLiteral("7000 1000 7300 4000"));
    EXPECT_FALSE(FromAnsi(ReadAll(QStringLiteral("Dane/AI/39_1845_1_12.txt"))).contains(QLatin1Char('*')));

    // Yes: the set is cleared and read again; the typed year is replaced too.
    notes.answers.enqueue(Notifier::Answer::Yes);
    PressCtrlG();
    ASSERT_EQ(notes.calls.size(), 3);
    EXPECT_EQ(Line("txtDataA_4")->text(), QStringLiteral("Jan Kanty"));
    EXPECT_EQ(Line("txtYear")->text(), QStringLiteral("1887"));
    EXPECT_EQ(Line("txtFDataA_0")->text(), QStringLiteral("Jan"));
    EXPECT_EQ(Line("txtFDataA_1")->text(), QStringLiteral("Ewa"));
    EXPECT_EQ(Form()->Set(GroupA)->Persons()->RowCount(), 3);
    EXPECT_TRUE(FromAnsi(ReadAll(QStringLiteral("Dane/AI/39_1845_1_12.txt")))
                    .contains(QStringLiteral("101|1|1\t*\r\n")));
    EXPECT_FALSE(LoadEntryBoxes(Shown()).value(AiEntryKey(Shown())).contains(QStringLiteral("o2")));
}

TEST_F(AiReadFixture, NoNeverWritesOverWhatIsTyped) {
    Open({"usc_c"});
    FitWholeScan();
    // Every person row holds something, the age has a unit chosen.
    TypeInto(Line("txtDataC_2"), QStringLiteral("40"));
    ChooseInList(Combo("cmbDataC_0"), 1);
    TypeInto(Line("txtFDataC_0"), QStringLiteral("Adam"));
    TypeInto(Line("txtLDataC_1"), QStringLiteral("Nowak"));
    notes.answers.enqueue(Notifier::Answer::No);
    PressCtrlG();
    EXPECT_EQ(Line("txtDataC_2")->text(), QStringLiteral("40"));
    EXPECT_EQ(Combo("cmbDataC_0")->currentIndex(), 1);
    EXPECT_EQ(Line("txtFDataC_0")->text(), QStringLiteral("Adam"));
    EXPECT_EQ(Line("txtLDataC_1")->text(), QStringLiteral("Nowak"));
    EXPECT_EQ(Line("txtFDataC_1")->text(), QString());
    EXPECT_EQ(Line("txtFDataC_2")->text(), QStringLiteral("Jan"));
    EXPECT_EQ(Line("txtFDataC_3")->text(), QStringLiteral("Ewa"));
    EXPECT_EQ(Line("txtDataC_0")->text(), QStringLiteral("Tomasz"));
}

TEST_F(AiReadFixture, ValuesAgesAndUnitsTheModelWroteItsOwnWay) {
    Open({"usc_c", "usc_b"});
    FitWholeScan();
    Canned(R"({"zmarly_imiona":"Jan\r\n  Józef ","zmarly_nazwisko":"Nieznany","zmarly_wiek":"3",)"
           R"("zmarly_wiek_jednostka":"kwartałów","malzonek_imiona":"brak","ojciec_imiona":"?",)"
           R"("matka_imiona":"  Anna\tMaria  ","rok":"18x7","niepewne":["ZMARLY_WIEK",{"a":1}],)"
           R"("inne_osoby":[{"imiona":"","nazwisko":"","opis":"świadek"},{"imiona":"Piotr","data":"3 maja",)"
           R"("opis":"brak"},"Jan",{"nazwisko":"Lis","opis":"kum","data":"1887"}]})");
    PressCtrlG();
    EXPECT_EQ(Status(), kFilled);
    EXPECT_EQ(Line("txtDataC_0")->text(), QStringLiteral("Jan Józef"));
    EXPECT_EQ(Line("txtDataC_1")->text(), QString());
    EXPECT_EQ(Line("txtDataC_1")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtDataC_2")->text(), QStringLiteral("3"));
    EXPECT_EQ(Line("txtDataC_2")->palette().color(QPalette::Base), AiFormFill::UncertainColor());
    EXPECT_EQ(Combo("cmbDataC_0")->currentText(), QStringLiteral("lat"));
    EXPECT_EQ(Line("txtDataC_3")->text(), QString());
    EXPECT_EQ(Line("txtDataC_5")->text(), QString());
    EXPECT_EQ(Line("txtDataC_7")->text(), QStringLiteral("Anna Maria"));
    EXPECT_EQ(Line("txtYear")->text(), QString()); // no year of four digits
    // Persons without names are skipped, descriptions take the date.
    EXPECT_EQ(Line("txtFDataC_0")->text(), QStringLiteral("Piotr"));
    EXPECT_EQ(Line("txtNDataC_0")->text(), QStringLiteral("3 maja"));
    EXPECT_EQ(Line("txtLDataC_0")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtLDataC_1")->text(), QStringLiteral("Lis"));
    EXPECT_EQ(Line("txtNDataC_1")->text(), QStringLiteral("kum, 1887"));
    EXPECT_EQ(Line("txtFDataC_2")->text(), QString());

    // Set B: the year of birth and days.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Shown().picnum, 2);
    Canned(R"({"m1_imiona":"Wojciech","m1_wiek":"1851","m1_wiek_jednostka":"Rok urodzenia",)"
           R"("m2_imiona":"Zofia","m2_wiek":"5","m2_wiek_jednostka":"dzień","rok":1887})");
    PressCtrlG();
    EXPECT_EQ(Combo("cmbDataB_0")->currentText(), QStringLiteral("rok. ur."));
    EXPECT_EQ(Combo("cmbDataB_1")->currentText(), QStringLiteral("dni"));
    EXPECT_EQ(Line("txtYear")->text(), QStringLiteral("1887"));
    // Stored as for typed ages: the year of birth becomes an age in the record's year.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    const int stored = Table().find(Table().at(1), 1);
    ASSERT_GE(stored, 0);
    EXPECT_EQ(Table().at(stored).age_prim_type, kAgeUnitYearOfBirth);
    EXPECT_EQ(Table().at(stored).data[6], QStringLiteral("Zofia"));
}

TEST_F(AiReadFixture, BoxesMapThroughTheVisiblePartAndTheTurn) {
    Open({"usc_a"});
    FitWholeScan();
    Canned(
        R"({"dziecko_imiona":"Jan","dziecko_imiona_obszar":[100, 200, 50, 400],)"
        R"("ojciec_imiona":"Józef","ojciec_imiona_obszar":[0,0,1002,500],"rok":"1887","rok_obszar":[1,2,3]})");
    PressCtrlG();
    const QHash<QString, QString> boxes = LoadEntryBoxes(Shown()).value(AiEntryKey(Shown()));
    EXPECT_EQ(boxes, (QHash<QString, QString>{{"t4", "500 2000 1000 4000"}}));

    // Turned a quarter clockwise, the mark at x 0.6-0.8, y 0.1-0.2 of the file is seen at
    // x 0.8-0.9, y 0.6-0.8 of the image sent; the stored box lies on the file's mark.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(Viewer_().CurrentRotation(), 1);
    FitWholeScan();
    notes.answers.enqueue(Notifier::Answer::Yes);
    Canned(R"({"ojciec_imiona":"Józef","ojciec_imiona_obszar":[600, 800, 800, 900]})");
    PressCtrlG();
    EXPECT_EQ(LoadEntryBoxes(Shown()).value(AiEntryKey(Shown())),
              (QHash<QString, QString>{{"t0", "1000 6000 2000 8000"}}));

    // Turned back, the box is drawn around the same writing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(Viewer_().CurrentRotation(), 0);
    FitWholeScan();
    FocusBox(Line("txtDataA_0"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Boxes().CurrentBox() == QStringLiteral("1000 6000 2000 8000"); }));
    const QRect mark = MarkOnSurface(0.6, 0.1, 0.8, 0.2);
    const QImage& surface = View().Surface();
    // Red on the four sides just outside the mark, the mark itself untouched.
    const QPoint outside[] = {{mark.center().x(), mark.top() - 4},
                              {mark.center().x(), mark.bottom() + 4},
                              {mark.left() - 4, mark.center().y()},
                              {mark.right() + 4, mark.center().y()}};
    for (const QPoint& p : outside)
        EXPECT_EQ(surface.pixelColor(p), QColor(230, 30, 30)) << p.x() << "," << p.y();
    EXPECT_LT(surface.pixelColor(mark.center()).lightness(), 60);
}

TEST_F(AiReadFixture, TheBoxFollowsTheFocusAndBringsAFarBoxIntoView) {
    Open({"usc_a"});
    FitWholeScan();
    PressCtrlG();
    ASSERT_TRUE(Boxes().TimerRunning());
    const struct {
        const char* focus;
        const char* box; // nullptr: the box shown before stays
    } steps[] = {
        {"txtDataA_4", "1000 1500 1400 4800"},
        {"txtYear", "4000 1500 4400 4800"},
        {"txtFDataA_1", "7400 1000 7700 4000"},
        {"cmdFit", nullptr}, // a button outside the data form keeps it
        {"txtLDataA_0", "7000 1000 7300 4000"},
        {"txtFDataA_2", ""}, // a box without a stored box hides it
        {"txtDataA_1", "3400 1500 3800 4800"},
        {"cmbType", ""}, // another control of the form hides it
    };
    QString before;
    for (const auto& s : steps) {
        QWidget* w = Window().findChild<QWidget*>(QString::fromLatin1(s.focus));
        ASSERT_TRUE(w) << s.focus;
        FocusBox(w);
        const QString want = s.box ? QString::fromLatin1(s.box) : before;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Boxes().CurrentBox() == want; })) << s.focus;
        // One more tick: the box stays while the focus stays.
        QTest::qWait(200);
        EXPECT_EQ(Boxes().CurrentBox(), want) << s.focus;
        before = want;
    }

    // Zoomed in on the top left corner, the far box of person row 1 brings the view to it.
    View().SetView(View().Zoom() * 6, 0.1, 0.1);
    FocusBox(Line("txtFDataA_1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Boxes().CurrentBox() == QStringLiteral("7400 1000 7700 4000"); }));
    EXPECT_NEAR(View().CenterX(), 0.25, 0.002);
    EXPECT_NEAR(View().CenterY(), 0.755, 0.002);
    // A near box leaves the view where it is.
    FocusBox(Line("txtLDataA_0"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Boxes().CurrentBox() == QStringLiteral("7000 1000 7300 4000"); }));
    EXPECT_NEAR(View().CenterX(), 0.25, 0.002);
    EXPECT_NEAR(View().CenterY(), 0.755, 0.002);

    // Switched off: the box goes and the timer stops; on again, it follows the focus again.
    Ui().SetAiBoxesOn(false);
    EXPECT_EQ(Boxes().CurrentBox(), QString());
    EXPECT_FALSE(Boxes().TimerRunning());
    EXPECT_FALSE(AiRegionBoxes());
    Ui().SetAiBoxesOn(true);
    EXPECT_TRUE(Boxes().TimerRunning());
    FocusBox(Line("txtDataA_4"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Boxes().CurrentBox() == QStringLiteral("1000 1500 1400 4800"); }));
}

TEST_F(AiReadFixture, ABatchRecordsMarksComeWithItsEntry) {
    Open({"usc_a", "usc_a"});
    Table()[1].data[0] = QStringLiteral("Józef");
    Table()[1].data[3] = QStringLiteral("Zielińska");
    Table()[1].other_names = EncodeOtherNames({{QStringLiteral("Jan"), QStringLiteral("Mazur"), QString()}});
    AiBatchUncertainLists().insert(AiBatchKey(Table().at(1)), QStringLiteral("|matka_nazwisko|"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Shown().picnum, 2);
    EXPECT_EQ(Line("txtDataA_0")->palette().color(QPalette::Base), AiFormFill::FilledColor());
    EXPECT_EQ(Line("txtDataA_3")->palette().color(QPalette::Base), AiFormFill::UncertainColor());
    EXPECT_EQ(Line("txtDataA_1")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtFDataA_0")->palette().color(QPalette::Base), AiFormFill::FilledColor());
    EXPECT_EQ(Line("txtNDataA_0")->palette().color(QPalette::Base), NormalBase());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_EQ(Shown().picnum, 1);
    EXPECT_EQ(Line("txtDataA_0")->palette().color(QPalette::Base), NormalBase());
    EXPECT_EQ(Line("txtDataA_3")->palette().color(QPalette::Base), NormalBase());
    AiBatchUncertainLists().clear();
}

TEST_F(AiReadFixture, RefusalsAndFailuresLeaveTheFormAsItWas) {
    Open({"usc_a"});
    FitWholeScan();
    const struct {
        const char* what;
        std::function<void()> before;
        const char* message; // the start of the message
        const char* status;
    } cases[] = {
        {"Brak danych ticked", [this] { QTest::mouseClick(Find<QCheckBox>("chkNone"), Qt::LeftButton); },
         "Zaznaczone jest \"Brak danych\" - odznacz je, aby wypełnić formularz.", nullptr},
        {"refused key",
         [this] {
             Gemini({{"statuses", "403"}});
         },
         "Gemini nie odczytało skanu:\r\n\r\n", "Odczyt przez AI nie powiódł się"},
        {"no text",
         [this] {
             Gemini({{"answers", "no-text"}});
         },
         "Gemini nie zwróciło danych:\r\n\r\n", "Odczyt przez AI nie powiódł się"},
        {"refused for the country",
         [this] {
             Gemini({{"location-refused", "1"}});
         },
         "Gemini nie odczytało skanu:\r\n\r\nBrak dostępu (usługa Gemini niedostępna w tym kraju).\r\nUser "
         "location is not supported for the API use.",
         "Odczyt przez AI nie powiódł się"},
        {"stopped part way",
         [this] {
             Gemini({{"location-refused", "0"}, {"answers", "recitation"}});
         },
         "Gemini nie zwróciło danych:\r\n\r\nModel przerwał odpowiedź (powód: RECITATION).",
         "Odczyt przez AI nie powiódł się"},
        {"not an object", [this] { Canned("[1, 2]"); }, "Gemini nie zwróciło danych:\r\n\r\n[1, 2]",
         "Odczyt przez AI nie powiódł się"},
        {"cut JSON", [this] { Canned(R"({"dziecko_imiona":"Jan")"); },
         "Nie udało się odczytać odpowiedzi Gemini: Błędny JSON", "Odczyt przez AI nie powiódł się"},
        {"no JSON at all",
         [this] {
             Gemini({{"answers", "not-json"}});
         },
         "Nie udało się odczytać odpowiedzi Gemini: Błędny JSON", "Odczyt przez AI nie powiódł się"},
    };
    for (const auto& c : cases) {
        notes.calls.clear();
        c.before();
        PressCtrlG();
        ASSERT_EQ(notes.calls.size(), 1) << c.what;
        EXPECT_TRUE(notes.calls[0].text.startsWith(QString::fromUtf8(c.message)))
            << notes.calls[0].text.toStdString();
        EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt przez AI")) << c.what;
        if (c.status) {
            EXPECT_EQ(Status(), QString::fromUtf8(c.status)) << c.what;
        }
        EXPECT_EQ(Line("txtDataA_4")->text(), QString()) << c.what;
        EXPECT_FALSE(IsBusy()) << c.what;
        EXPECT_FALSE(QApplication::overrideCursor()) << c.what;
        EXPECT_TRUE(Window().scanList()->isEnabled()) << c.what;
        if (Find<QCheckBox>("chkNone")->isChecked())
            QTest::mouseClick(Find<QCheckBox>("chkNone"), Qt::LeftButton);
    }
    EXPECT_TRUE(FromAnsi(ReadAll(QString::fromLatin1(kLogFileName)))
                    .contains(QStringLiteral("BLAD: AiReadScan: Błędny JSON")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Dane/AI/39_1845_1_12.txt")));
}

// An answer that holds nothing for the chosen type (only empty values, the model's words for
// "unreadable", another type's keys, or a year alone) is told as such, with the reason, which is
// logged too, and never touches the form: no question,
// what was typed stays, the entry is not marked as changed and nothing is stored over it.
TEST_F(AiReadFixture, AnAnswerThatFillsNothingLeavesTheFormAsItWas) {
    const QString nothing = QStringLiteral("AI nie odczytało żadnych danych z tego skanu");
    const QString empty = QStringLiteral("wszystkie pola są puste");
    const struct {
        const char* what;
        const char* answer;
        QString reason; // said and logged
    } cases[] = {
        {"empty values",
         R"({"dziecko_imiona":"","ojciec_imiona":"","ojciec_nazwisko":"","matka_imiona":"",)"
         R"("matka_nazwisko":"","rok":"","niepewne":[],"inne_osoby":[]})",
         empty},
        {"words for unreadable",
         R"({"dziecko_imiona":"nieczytelne","ojciec_nazwisko":"?","rok":"brak",)"
         R"("inne_osoby":[{"imiona":"","nazwisko":"","opis":"chrzestny"}]})",
         empty},
        {"another type's keys", R"({"zmarly_imiona":"Tomasz","zmarly_wiek":"40","rok":"18x7"})",
         QStringLiteral("w odpowiedzi są tylko pola spoza rodzaju dokumentu (zmarly_imiona, zmarly_wiek)")},
        {"an empty object", "{}", empty},
        {"only a year", R"({"dziecko_imiona":"","rok":"1887","rok_obszar":[10,10,40,90]})",
         QStringLiteral("odczytano tylko rok (1887)")},
    };
    Open({"usc_a", "usc_a"});
    FitWholeScan();
    for (const bool typed : {false, true}) {
        if (typed) {
            TypeInto(Line("txtDataA_4"), QStringLiteral("Ignacy"));
            TypeInto(Line("txtFDataA_0"), QStringLiteral("Maria"));
            TypeInto(Line("txtYear"), QStringLiteral("1890"));
        }
        // Typing marked the entry as changed; an empty form's entry is not.
        const bool changed = Shown().changed;
        EXPECT_EQ(changed, typed);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (typed ? ", typed form" : ", empty form"));
            notes.calls.clear();
            ASSERT_TRUE(Canned(QString::fromUtf8(c.answer)));
            // A question, were one asked, would be answered "Tak".
            notes.answers.enqueue(Notifier::Answer::Yes);
            PressCtrlG();
            notes.answers.clear();
            ASSERT_EQ(notes.calls.size(), 1);
            EXPECT_EQ(notes.calls[0].text, nothing + QStringLiteral(" - ") + c.reason + QLatin1Char('.'));
            EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt przez AI"));
            EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);
            EXPECT_EQ(Status(),
                      QStringLiteral("Odczyt przez AI: bez danych (") + c.reason + QLatin1Char(')'));
            EXPECT_TRUE(FromAnsi(ReadAll(QString::fromLatin1(kLogFileName)))
                            .contains(QStringLiteral("AI: bez danych: ") + c.reason));
            EXPECT_EQ(Line("txtDataA_4")->text(), typed ? QStringLiteral("Ignacy") : QString());
            EXPECT_EQ(Line("txtFDataA_0")->text(), typed ? QStringLiteral("Maria") : QString());
            EXPECT_EQ(Line("txtYear")->text(), typed ? QStringLiteral("1890") : QString());
            EXPECT_EQ(Shown().changed, changed);
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("Dane/AI/39_1845_1_12.txt")));
    // Moving on stores what was typed, not an emptied entry.
    Viewer_().GoNextScan();
    EXPECT_EQ(Table().at(0).data[4], QStringLiteral("Ignacy"));
    EXPECT_EQ(Table().at(0).year, QStringLiteral("1890"));
}

// While a read waits (between attempts after an overloaded answer, or for an answer that does
// not come), "Anuluj" under the waiting indicator is the one control that works: it ends the read
// at once, with no further request, no warning, the form as it was and the window usable again.
TEST_F(AiReadFixture, AnulujEndsAReadThatWaits) {
    Open({"usc_a"});
    FitWholeScan();
    // The program's own wait between attempts (4 s, then 8 s), the window alive meanwhile.
    Ui().retryWait.wait = [](int ms) { WaitMs(ms); };
    const QString path = QStringLiteral("/v1beta/models/") + AiModel() + QStringLiteral(":generateContent");
    const struct {
        const char* what;
        QMap<QString, QString> gemini;
    } cases[] = {
        {"between attempts after a 503", {{"statuses", "503,503,503"}}},
        {"while the answer is awaited", {{"statuses", ""}, {"stall-ms", "6000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes.calls.clear();
        ASSERT_TRUE(Gemini(c.gemini));
        ResetRequestCounts(server);
        bool offered = false;
        QTimer::singleShot(700, &Window(), [&] {
            auto* cancel = Window().findChild<QPushButton*>(QStringLiteral("cmdAiCancel"));
            if (!cancel) return;
            offered = cancel->isVisible() && cancel->isEnabled() &&
                      cancel->text() == QStringLiteral("Anuluj") && IsBusy() &&
                      !Window().scanList()->isEnabled();
            const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
            if (!shots.isEmpty() && QDir().mkpath(shots))
                Window().grab().save(shots + QStringLiteral("/ai-read-cancel.png"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        PressCtrlG();
        EXPECT_TRUE(offered);
        EXPECT_EQ(RequestCount(server, path), 1);
        EXPECT_EQ(Status(), QStringLiteral("Odczyt przez AI anulowany"));
        EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
        EXPECT_EQ(Line("txtDataA_4")->text(), QString());
        EXPECT_FALSE(Shown().changed);
        EXPECT_FALSE(IsBusy());
        EXPECT_FALSE(QApplication::overrideCursor());
        EXPECT_TRUE(Window().scanList()->isEnabled());
        EXPECT_FALSE(Find<QPushButton>("cmdAiCancel")->isVisible());
    }
    ASSERT_TRUE(Gemini({{"stall-ms", "0"}}));
    // The next read goes as ever.
    PressCtrlG();
    EXPECT_EQ(Line("txtDataA_4")->text(), QStringLiteral("Jan Kanty"));
}

TEST_F(AiReadFixture, AnAnswerForAnotherScanFillsNothing) {
    Open({"usc_a", "usc_a"});
    FitWholeScan();
    Gemini({{"stall-ms", "700"}});
    // The scan changes while the answer is on its way (a part of the program that works beside
    // the read, as the batch does).
    QTimer::singleShot(100, &Window(), [this] { Viewer_().GoNextScan(); });
    PressCtrlG();
    EXPECT_EQ(Shown().picnum, 2);
    EXPECT_EQ(Status(), QStringLiteral("Odczyt przez AI pominięty - zmieniono skan"));
    EXPECT_EQ(Line("txtDataA_4")->text(), QString());
    EXPECT_FALSE(Table().at(0).changed);
    EXPECT_FALSE(Table().at(1).changed);
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(AiReadFixture, MenuItemsAndTheIconFollowTheKeyAndTheBatch) {
    Open({"usc_a"});
    QAction* read = Window().action(QStringLiteral("mnuToolsAi"));
    QAction* all = Window().action(QStringLiteral("mnuToolsAiAll"));
    FxBar* bar = ImageFxUi::Of(&Window())->Bar();
    ASSERT_TRUE(bar);
    bool running = false;
    Ui().batchRunning = [&running] { return running; };
    const struct {
        bool key;
        bool batch;
        bool readShown;
        bool allShown;
        const char* allCaption;
        int barWidth;
    } cases[] = {
        {true, false, true, true, "Odczytaj wszystkie skany (AI)...", 204},
        {true, true, true, true, "Zatrzymaj odczyt skanów (AI)", 204},
        {false, true, false, true, "Zatrzymaj odczyt skanów (AI)", 168},
        {false, false, false, false, "Odczytaj wszystkie skany (AI)...", 168},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveAiKey(c.key ? QStringLiteral("demo-gemini-key") : QString()));
        running = c.batch;
        Ui().UpdateAiUi();
        EXPECT_EQ(read->isVisible(), c.readShown) << c.key << c.batch;
        EXPECT_EQ(read->isEnabled(), c.readShown); // hidden items cannot be triggered
        EXPECT_EQ(all->isVisible(), c.allShown) << c.key << c.batch;
        EXPECT_EQ(all->text(), QString::fromUtf8(c.allCaption)) << c.key << c.batch;
        EXPECT_EQ(bar->width(), c.barWidth) << c.key << c.batch;
    }
    // Without a key Ctrl+G does nothing; called all the same, the read asks for the key.
    notes.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(notes.calls.isEmpty());
    Ui().AiReadScan();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, QStringLiteral("Wpisz klucz API Gemini w Plik > Opcje."));
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);

    // With the key, the icon on the bar reads the scan.
    ASSERT_TRUE(SaveAiKey(QStringLiteral("demo-gemini-key")));
    Ui().UpdateAiUi();
    FitWholeScan();
    ClickAiIcon();
    EXPECT_EQ(Line("txtDataA_4")->text(), QStringLiteral("Jan Kanty"));
}

TEST_F(AiReadFixture, NoScanShownAsksForOne) {
    Open({"usc_a"});
    QFile::remove(QStringLiteral("Skany/39_1845_1_12/scan0001.jpg"));
    Viewer_().ShowScan(Window().indexState().currentEntry);
    ASSERT_FALSE(Viewer_().ScanLoaded());
    notes.calls.clear();
    PressCtrlG();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, QStringLiteral("Najpierw otwórz skan."));
}
