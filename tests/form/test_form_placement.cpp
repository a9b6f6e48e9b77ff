// The data form in the real main window, placed through the "Widok" menu: docked on each
// side, in its own window, vertical, enlarged; the form looked at in every placement, and
// typing and the keyboard working the same wherever it is.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/LayoutUnits.h"
#include "form/ui/DataDock.h"
#include "form/ui/DataFormHost.h"
#include "form/ui/DataWindow.h"
#include "form/ui/DesignedGeometry.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/IndexEntry.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace mero;
using namespace mero::test;

namespace {

const char* const kTypeOfSet[kFieldGroups] = {"usc_a", "usc_b", "usc_c", "usc_d", "reg_d"};

void Store(const char* key, const char* value) {
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO"))
        .setValue(QStringLiteral("Widok/") + QLatin1String(key), QString::fromLatin1(value));
}
QString Stored(const char* key) {
    return GetSetting(QStringLiteral("Widok"), QLatin1String(key));
}

class FormPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish));
    }
    void TearDown() override {
        win.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(previousLocale);
    }

    // The main window started as the program starts it, first activation included.
    void Start(QSize size = QSize(1100, 760)) {
        win = std::make_unique<frmMain>();
        win->Load();
        win->resize(size);
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        form = win->indexForm();
        dock = MainDataDock(*win);
        ASSERT_NE(dock, nullptr);
    }
    // Opens scan entries, one per set, the first shown.
    void OpenOnePerSet() {
        IndexState& s = win->indexState();
        s.table.reset();
        for (int g = 0; g < kFieldGroups; ++g)
            s.table.append(ScanEntry(g + 1, kTypeOfSet[g], QStringLiteral("1850")));
        win->loadPicsSteps.listPicsSelectCurrent = [this] {
            IndexState& st = win->indexState();
            form->UpdateBoxes(st.table[st.currentEntry]);
        };
        win->LoadPics(true);
    }
    void ShowSet(int g) {
        IndexState& s = win->indexState();
        s.currentEntry = g;
        form->UpdateBoxes(s.table[g]);
    }
    void Choose(const QString& item) {
        QAction* a = win->action(item);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << item.toStdString();
        a->trigger();
        QCoreApplication::processEvents();
    }
    QWidget* FloatingWindow() const { return dock->Window(); }
    template <typename T = QWidget> T* Find(const char* name) const {
        return form->findChild<T*>(QLatin1String(name));
    }
    QList<int> CheckedDocks() const {
        QList<int> on;
        for (int i = 0; i < 5; ++i)
            if (win->action(QStringLiteral("mnuViewDock_%1").arg(i))->isChecked()) on.append(i);
        return on;
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    QLocale previousLocale;
    std::unique_ptr<frmMain> win;
    DataForm* form = nullptr;
    DataDock* dock = nullptr;
};

TEST_F(FormPlacement, AStoredSevenStartsWithTheFormAtTheBottom) {
    Store("Formularz", "7");
    Start();
    EXPECT_EQ(win->dataFormPlacement(), 0);
    EXPECT_FALSE(win->dataFormFloating());
    EXPECT_EQ(dock->Host()->parentWidget(), win->clientArea());
    EXPECT_EQ(dock->Host()->widget(), form);
    const QSize client = win->clientArea()->size();
    const int statusH = win->mainStatus()->height();
    EXPECT_EQ(dock->Host()->geometry(), QRect(0, client.height() - statusH - 140, client.width(), 140));
    EXPECT_EQ(form->size(), QSize(client.width(), 140));
    EXPECT_EQ(CheckedDocks(), QList<int>({0}));
    EXPECT_EQ(Stored("Formularz"), "0");
    EXPECT_EQ(Stored("Wielkosc"), "100");
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(FormPlacement, ClosingTheSeparateWindowDocksTheFormWhereItWas) {
    // Narrow enough to be moved about on a small screen.
    Store("Pionowy", "1");
    Start();
    Choose("mnuViewDock_3");
    EXPECT_EQ(Stored("OstatnieMiejsce"), "3");
    Choose("mnuViewDock_4");
    QWidget* own = FloatingWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisible());
    EXPECT_EQ(own->objectName(), "MERO_FormularzDanych");
    EXPECT_EQ(own->windowTitle(), "Formularz danych");
    EXPECT_TRUE(own->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(own->parentWidget(), win.get()); // owned by the main window
    EXPECT_EQ(dock->Host()->parentWidget(), own);
    EXPECT_TRUE(win->dataFormFloating());
    EXPECT_EQ(CheckedDocks(), QList<int>({4}));
    EXPECT_EQ(Stored("Formularz"), "4");
    EXPECT_EQ(Stored("OstatnieMiejsce"), "3");
    // Not resizable: the client area is the form's size.
    EXPECT_EQ(own->minimumSize(), own->maximumSize());
    EXPECT_EQ(own->size(), form->size());
    // The viewer takes the place the form had.
    EXPECT_EQ(win->viewer()->geometry().right(), win->clientArea()->width() - 1);

    own->move(120, 90);
    // The close box does not close; the form goes back on the timer's tick.
    EXPECT_FALSE(own->close());
    EXPECT_TRUE(win->dataFormFloating());
    EXPECT_TRUE(dock->DockTimer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !win->dataFormFloating(); }, 2000));
    EXPECT_EQ(FloatingWindow(), nullptr);
    EXPECT_EQ(win->dataFormPlacement(), 3);
    EXPECT_EQ(dock->Host()->parentWidget(), win->clientArea());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dock->Host()->geometry().right(), win->clientArea()->width() - 1);
    EXPECT_EQ(CheckedDocks(), QList<int>({3}));
    EXPECT_EQ(Stored("Formularz"), "3");
    // Its position is kept for the next time.
    EXPECT_EQ(Stored("OknoXpx"), QString::number(win->viewSettings().windowX));
    EXPECT_NE(Stored("OknoXpx"), "-1");

    // Opened again, it comes back where it was, and the main window's closing docks it.
    Choose("mnuViewDock_4");
    ASSERT_NE(FloatingWindow(), nullptr);
    EXPECT_EQ(FloatingWindow()->pos(), QPoint(Stored("OknoXpx").toInt(), Stored("OknoYpx").toInt()));
    win->close();
    EXPECT_FALSE(win->dataFormFloating());
    EXPECT_EQ(dock->Host()->parentWidget(), win->clientArea());
    EXPECT_EQ(Stored("Formularz"), "4"); // the next start opens its own window again
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(FormPlacement, FactorOneAndAHalfGives210PixelsAndScaledFonts) {
    Start();
    // An older caption font: replaced while the form is enlarged. Recorded again as the first
    // activation does.
    auto* caption = Find<QLabel>("lblType");
    caption->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    dock->RecordDataLayout();
    const double yearPt = form->YearBox()->font().pointSizeF();
    Choose("mnuViewSize_2");
    EXPECT_EQ(win->dataFormHeight(), 210);
    EXPECT_EQ(form->height(), 210);
    EXPECT_DOUBLE_EQ(form->YearBox()->font().pointSizeF(), yearPt * 1.5);
    EXPECT_DOUBLE_EQ(caption->font().pointSizeF(), 12.0);
    EXPECT_EQ(caption->font().family(), "Microsoft Sans Serif");
    // Every control at its designed rectangle times 1.5.
    const QRect year = DesignedRect(form->YearBox());
    // The year box may be wider than designed, to show its four digits in the font.
    const QRect scaled = PlaceCtlRect(year.x(), year.y(), year.width(), year.height(), 1.5);
    EXPECT_EQ(form->YearBox()->geometry().topLeft(), scaled.topLeft());
    EXPECT_EQ(form->YearBox()->height(), scaled.height());
    EXPECT_GE(form->YearBox()->width(), scaled.width());
    EXPECT_EQ(scaled, QRect(558, 5, 60, 31));
    EXPECT_TRUE(win->action("mnuViewSize_2")->isChecked());
    EXPECT_FALSE(win->action("mnuViewSize_0")->isChecked());
    EXPECT_EQ(Stored("Wielkosc"), "150");

    Choose("mnuViewSize_0");
    EXPECT_EQ(form->height(), 140);
    EXPECT_DOUBLE_EQ(form->YearBox()->font().pointSizeF(), yearPt);
    EXPECT_EQ(caption->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->YearBox()->geometry().topLeft(), UnitsToPixels(year).topLeft());
}

// The first activation records the hidden sets without showing them: each control counts as
// visible exactly when Qt shows it once its set is the one shown.
TEST_F(FormPlacement, HiddenSetsAreRecordedAsTheyShow) {
    Start();
    ASSERT_TRUE(dock->Layout().Recorded());
    for (int g = 0; g < kFieldGroups; ++g)
        EXPECT_TRUE(form->Set(g)->isHidden()) << "set " << g << " shown by the recording";
    OpenOnePerSet();
    int hiddenControls = 0;
    for (int g = 0; g < kFieldGroups; ++g) {
        ShowSet(g);
        FieldSet* set = form->Set(g);
        for (const DataLayoutRecord& r : dock->Layout().Records()) {
            if (!r.control || !set->isAncestorOf(r.control)) continue;
            EXPECT_EQ(r.visible, r.control->isVisibleTo(form))
                << "set " << g << " " << r.control->objectName().toStdString();
            if (!r.visible) ++hiddenControls;
        }
    }
    // The sets do hide some of their controls, so both answers were asked.
    EXPECT_GT(hiddenControls, 0);
}

TEST_F(FormPlacement, SizeChosenBeforeTheLayoutIsRecordedOnlyTicks) {
    win = std::make_unique<frmMain>();
    win->Load();
    dock = MainDataDock(*win);
    win->action("mnuViewSize_4")->trigger();
    EXPECT_TRUE(win->action("mnuViewSize_4")->isChecked());
    EXPECT_FALSE(win->action("mnuViewSize_0")->isChecked());
    EXPECT_EQ(win->indexForm()->height(), 140);
    // Applied at the first activation.
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    EXPECT_EQ(win->indexForm()->height(), 280);
}

TEST_F(FormPlacement, AnOffScreenSavedPositionOpensInsideTheWorkArea) {
    Store("Formularz", "4");
    Store("OknoXpx", "5000");
    Store("OknoYpx", "4000");
    Store("Pionowy", "1");
    Start();
    QWidget* own = FloatingWindow();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isVisible());
    const QRect area = own->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(own->frameGeometry())) << own->x() << "," << own->y();

    // Enlarged past the screen's height, the window stays in the work area and the form scrolls.
    Choose("mnuViewSize_4");
    ASSERT_GT(form->height(), area.height());
    EXPECT_TRUE(area.contains(own->frameGeometry())) << own->y() << " " << own->height();
    EXPECT_TRUE(dock->Host()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(FormPlacement, LeftAndRightAreAlwaysVertical) {
    Store("Pionowy", "0");
    Start();
    const int narrow = UnitsToPixels(4800) + 6;
    for (const char* item : {"mnuViewDock_2", "mnuViewDock_3"}) {
        Choose(item);
        // With room for a scroll bar, should the window be too low for the form.
        EXPECT_EQ(win->dataFormWidth(), narrow + dock->Host()->ScrollBarExtent()) << item;
        EXPECT_GE(form->width(), narrow) << item;
        // The header runs down: the year below the type list.
        EXPECT_GT(form->YearBox()->y(), form->TypeList()->geometry().bottom()) << item;
    }
    // In its own window the flag decides.
    Choose("mnuViewDock_4");
    // No wider than the screen; the form keeps its width and scrolls.
    // At least as wide as designed (wider where a box or a list needs it).
    EXPECT_GE(form->width(), UnitsToPixels(12200));
    EXPECT_EQ(FloatingWindow()->width(),
              std::min(form->width(), FloatingWindow()->screen()->availableGeometry().width()));
    EXPECT_EQ(form->YearBox()->y(), form->TypeList()->y());
    Choose("mnuViewVert");
    EXPECT_TRUE(win->action("mnuViewVert")->isChecked());
    EXPECT_EQ(Stored("Pionowy"), "1");
    EXPECT_EQ(FloatingWindow()->width(), narrow);
    EXPECT_GT(form->YearBox()->y(), form->TypeList()->geometry().bottom());
    // Docked at the bottom the flag changes nothing but itself.
    Choose("mnuViewDock_0");
    Choose("mnuViewVert");
    EXPECT_EQ(Stored("Pionowy"), "0");
    Choose("mnuViewVert");
    EXPECT_EQ(Stored("Pionowy"), "1");
    EXPECT_EQ(form->height(), 140);
    EXPECT_EQ(form->YearBox()->y(), form->TypeList()->y());
}

TEST_F(FormPlacement, FivePersonRowsStayAlignedUnderRowZeroAfterAFactorChange) {
    Start();
    OpenOnePerSet();
    IndexState& s = win->indexState();
    s.table[0].other_names = EncodeOtherNames({{"Jan", "Kos", "ojciec chrzestny"},
                                               {"Anna", "Kos", "matka chrzestna"},
                                               {"Piotr", "Lis", "świadek"},
                                               {"Ewa", "Lis", "akuszerka"}});
    ShowSet(0);
    PersonGrid* grid = form->Set(GroupA)->Persons();
    ASSERT_EQ(grid->RowCount(), 5);
    auto aligned = [&](const char* when) {
        const int h = grid->RowHeight();
        for (int c = 0; c < 3; ++c) {
            QLineEdit* zero = grid->Box(0, PersonGrid::Column(c));
            for (int r = 1; r < grid->RowCount(); ++r) {
                QLineEdit* box = grid->Box(r, PersonGrid::Column(c));
                EXPECT_EQ(box->geometry(), QRect(zero->x(), zero->y() + r * h, zero->width(), h))
                    << when << " row " << r << " column " << c;
                EXPECT_EQ(box->font(), zero->font()) << when << " row " << r;
            }
        }
        EXPECT_EQ(grid->Inner()->height(), 5 * h) << when;
        EXPECT_EQ(grid->ScrollBar()->maximum(), 3 * h) << when;
        EXPECT_EQ(grid->ScrollBar()->singleStep(), h) << when;
        EXPECT_EQ(grid->Inner()->y(), -grid->ScrollBar()->value()) << when;
    };
    aligned("100%");
    // Rows 2 and 3 were shown (the last person the lower visible row).
    EXPECT_EQ(grid->ScrollBar()->value(), 2 * grid->RowHeight());
    Choose("mnuViewSize_2");
    EXPECT_EQ(grid->RowHeight(), UnitsToPixels(270 * 1.5));
    aligned("150%");
    EXPECT_EQ(grid->ScrollBar()->value(), 2 * grid->RowHeight());
    Choose("mnuViewDock_2");
    Choose("mnuViewSize_4");
    aligned("200% vertical");
    // A row added now follows row 0 as well.
    TypeInto(grid->Box(4, PersonGrid::Given), QStringLiteral("Zofia"));
    ASSERT_EQ(grid->RowCount(), 6);
    const int h = grid->RowHeight();
    EXPECT_EQ(grid->Box(5, PersonGrid::Surname)->geometry(),
              grid->Box(0, PersonGrid::Surname)->geometry().translated(0, 5 * h));
    EXPECT_EQ(grid->Box(5, PersonGrid::Surname)->font(), grid->Box(0, PersonGrid::Surname)->font());
}

// Every visible control of the shown set lies inside its frame, none overlaps another, labels
// show their whole caption, and the frame and the header lie inside the form.
void ExpectTidy(DataForm* form, const std::string& where) {
    const QRect formRect = form->rect();
    FieldSet* set = form->VisibleSet();
    ASSERT_NE(set, nullptr) << where;
    EXPECT_TRUE(formRect.contains(set->geometry())) << where << " frame";
    QList<QWidget*> shown;
    for (QWidget* w : set->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) shown.append(w);
    for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<FieldSet*>(w) || w->isHidden()) continue;
        EXPECT_TRUE(formRect.contains(w->geometry())) << where << " " << w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << where;
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            EXPECT_LE(check->sizeHint().width(), check->width()) << where;
        }
        for (QWidget* other : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other == w || other->isHidden()) continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << where << " " << w->objectName().toStdString() << " / "
                << other->objectName().toStdString();
        }
    }
    for (QWidget* w : shown) {
        const std::string name = where + " " + w->objectName().toStdString();
        EXPECT_TRUE(set->rect().contains(w->geometry())) << name;
        for (QWidget* other : shown) {
            if (w == other) continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << name << " / " << other->objectName().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
        }
    }
}

struct LookCase {
    const char* item;
    bool vertical;
    int sizeItem;
    const char* shot;
};

class PlacementLook : public FormPlacement, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PlacementLook, EverySetTidyAndLookedAt) {
    const LookCase& c = GetParam();
    Store("Pionowy", c.vertical ? "1" : "0");
    // Wide and tall enough for the enlarged form docked at any side.
    Start(QSize(1400, 900));
    OpenOnePerSet();
    Choose(QStringLiteral("mnuViewSize_%1").arg(c.sizeItem));
    Choose(QLatin1String(c.item));
    const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    for (int g = 0; g < kFieldGroups; ++g) {
        ShowSet(g);
        ExpectTidy(form, std::string(c.shot) + " set " + std::to_string(g));
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QTest::qWait(100);
            QScreen* screen = win->screen();
            screen->grabWindow(0).save(shots +
                                       QStringLiteral("/%1_set%2.png").arg(QLatin1String(c.shot)).arg(g));
        }
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementLook,
                         ::testing::Values(LookCase{"mnuViewDock_0", false, 0, "bottom"},
                                           LookCase{"mnuViewDock_1", false, 0, "top"},
                                           LookCase{"mnuViewDock_2", false, 0, "left"},
                                           LookCase{"mnuViewDock_3", false, 0, "right"},
                                           LookCase{"mnuViewDock_4", false, 0, "window"},
                                           LookCase{"mnuViewDock_4", true, 0, "window_vertical_100"},
                                           LookCase{"mnuViewDock_4", true, 2, "window_vertical_150"},
                                           LookCase{"mnuViewDock_2", false, 2, "left_150"},
                                           LookCase{"mnuViewDock_0", false, 2, "bottom_150"}));

// Whether every box of the shown set shows at least twelve average characters of its font (the
// number boxes, the year and the ages, excepted), and every control of the form, scrolled to,
// lies inside the part of the form the user sees.
void ExpectEveryBoxWideAndReachable(DataForm* form, DataFormHost* host, const std::string& where) {
    FieldSet* set = form->VisibleSet();
    ASSERT_NE(set, nullptr) << where;
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || !w->property(kDesignRectProperty).isValid()) continue;
        if (qobject_cast<FieldSet*>(w) || (w->parentWidget() != form && !set->isAncestorOf(w))) continue;
        controls.append(w);
    }
    ASSERT_GT(controls.size(), 10) << where;
    for (QWidget* w : controls) {
        const std::string name = where + " " + w->objectName().toStdString();
        const int least = 12 * w->fontMetrics().averageCharWidth();
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !DataFormLayout::IsNumberBox(line)) {
            QStyleOptionFrame opt;
            opt.initFrom(line);
            const QRect text = line->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line);
            // Qt keeps 2 pixels free on each side of the text.
            EXPECT_GE(text.width() - 4, least) << name << " " << line->width();
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            EXPECT_GE(text->viewport()->width() - 2 * text->document()->documentMargin(), least) << name;
        }
        if (auto* list = qobject_cast<QComboBox*>(w); list && list != form->TypeList()) {
            for (int i = 0; i < list->count(); ++i)
                EXPECT_GE(list->width(), list->minimumSizeHint().width()) << name << " " << i;
        }
        // Scrolled to, it lies inside the part of the form that shows.
        QScrollBar* down = host->verticalScrollBar();
        QScrollBar* across = host->horizontalScrollBar();
        const QPoint at = w->mapTo(host->widget(), QPoint(0, 0));
        down->setValue(std::min(at.y(), down->maximum()));
        across->setValue(std::min(at.x(), across->maximum()));
        const QRect seen(w->mapTo(host->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(host->viewport()->rect().contains(seen))
            << name << " at " << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height()
            << " in " << host->viewport()->width() << "x" << host->viewport()->height();
    }
    host->verticalScrollBar()->setValue(0);
    host->horizontalScrollBar()->setValue(0);
}

struct FitCase {
    const char* item;
    bool vertical;
    int sizeItem;
    const char* name;
};

class PlacementFit : public FormPlacement, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PlacementFit, EveryBoxShowsTwelveCharactersAndEveryControlCanBeSeen) {
    const FitCase& c = GetParam();
    Store("Pionowy", c.vertical ? "1" : "0");
    Start();
    OpenOnePerSet();
    Choose(QStringLiteral("mnuViewSize_%1").arg(c.sizeItem));
    Choose(QLatin1String(c.item));
    DataFormHost* host = dock->Host();
    ASSERT_NE(host, nullptr);
    QWidget* shown = win->dataFormFloating() ? static_cast<QWidget*>(FloatingWindow()) : win->clientArea();
    // The form's place lies inside the window.
    EXPECT_TRUE(shown->rect().contains(host->geometry())) << c.name;
    for (int g = 0; g < kFieldGroups; ++g) {
        ShowSet(g);
        ExpectTidy(form, std::string(c.name) + " set " + std::to_string(g));
        ExpectEveryBoxWideAndReachable(form, host, std::string(c.name) + " set " + std::to_string(g));
    }
    // A form taller than its place scrolls.
    if (form->height() > host->height())
        EXPECT_EQ(host->verticalScrollBar()->maximum(), form->height() - host->viewport()->height())
            << c.name;
    EXPECT_TRUE(notes.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementFit,
                         ::testing::Values(FitCase{"mnuViewDock_2", false, 0, "left_100"},
                                           FitCase{"mnuViewDock_2", false, 2, "left_150"},
                                           FitCase{"mnuViewDock_2", false, 4, "left_200"},
                                           FitCase{"mnuViewDock_3", false, 0, "right_100"},
                                           FitCase{"mnuViewDock_3", false, 4, "right_200"},
                                           FitCase{"mnuViewDock_4", true, 0, "window_vertical_100"},
                                           FitCase{"mnuViewDock_4", true, 4, "window_vertical_200"},
                                           FitCase{"mnuViewDock_4", false, 0, "window_100"},
                                           FitCase{"mnuViewDock_4", false, 4, "window_200"},
                                           FitCase{"mnuViewDock_0", false, 0, "bottom_100"},
                                           FitCase{"mnuViewDock_0", false, 4, "bottom_200"},
                                           FitCase{"mnuViewDock_1", false, 2, "top_150"}),

                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

struct SmallCase {
    const char* item;
    int sizeItem;
    const char* name;
};

class SmallestWindow : public FormPlacement, public ::testing::WithParamInterface<SmallCase> {};

// Shrunk as far as it goes, the main window shows every control of the docked form whole, unless
// its screen is too small for that: then the window is as large as the screen allows that way, and
// the form scrolls.
TEST_P(SmallestWindow, ShowsEveryControlOfTheForm) {
    const SmallCase& c = GetParam();
    Start();
    OpenOnePerSet();
    Choose(QStringLiteral("mnuViewSize_%1").arg(c.sizeItem));
    Choose(QLatin1String(c.item));
    win->resize(100, 100);
    QCoreApplication::processEvents();
    QWidget* client = win->clientArea();
    DataFormHost* host = dock->Host();
    const QSize around = win->frameGeometry().size() - client->size();
    const QSize room = win->screen()->availableGeometry().size() - around;
    const QRect shown(host->viewport()->mapTo(client, QPoint(0, 0)), host->viewport()->size());
    ASSERT_TRUE(client->rect().contains(shown)) << c.name;
    for (int g = 0; g < kFieldGroups; ++g) {
        ShowSet(g);
        FieldSet* set = form->VisibleSet();
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // The person grid's rows lie in its own scrolling viewport.
            if (!w->isVisibleTo(form) || !w->property(kDesignRectProperty).isValid()) continue;
            if (w->parentWidget() != form && w->parentWidget() != set) continue;
            const QRect at(w->mapTo(client, QPoint(0, 0)), w->size());
            const std::string name =
                std::string(c.name) + " set " + std::to_string(g) + " " + w->objectName().toStdString();
            if (at.right() > shown.right()) EXPECT_GE(client->minimumWidth(), room.width()) << name;
            if (at.bottom() > shown.bottom()) EXPECT_GE(client->minimumHeight(), room.height()) << name;
        }
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SmallestWindow,
    ::testing::Values(SmallCase{"mnuViewDock_0", 0, "bottom_100"},
                      SmallCase{"mnuViewDock_0", 2, "bottom_150"},
                      SmallCase{"mnuViewDock_0", 4, "bottom_200"}, SmallCase{"mnuViewDock_1", 0, "top_100"},
                      SmallCase{"mnuViewDock_2", 0, "left_100"}, SmallCase{"mnuViewDock_2", 2, "left_150"},
                      SmallCase{"mnuViewDock_2", 4, "left_200"}, SmallCase{"mnuViewDock_3", 0, "right_100"}),
    [](const ::testing::TestParamInfo<SmallCase>& info) { return std::string(info.param.name); });

struct TypingCase {
    const char* item;
    bool vertical;
};

class PlacementTyping : public FormPlacement, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(PlacementTyping, TypingTabAndEntryKeysWorkTheSame) {
    const TypingCase& c = GetParam();
    Store("Pionowy", c.vertical ? "1" : "0");
    Start();
    OpenOnePerSet();
    Choose(QLatin1String(c.item));
    if (win->dataFormFloating()) {
        FloatingWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FloatingWindow()));
    }
    ShowSet(GroupB);
    // The first box has the focus with the form wherever it is.
    EXPECT_EQ(QApplication::focusWidget(), form->Set(GroupB)->Box(0));
    TypeInto(form->Set(GroupB)->Box(0), QStringLiteral("józef"));
    // Tab runs through the set in the same order as in the designed form.
    const QStringList expected = {"txtDataB_1", "txtDataB_2", "cmbDataB_0", "txtDataB_3", "txtDataB_13"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(seen, expected);
    TypeText(QApplication::focusWidget(), QStringLiteral("kowal"));
    // A surname typed in a person row gets its capital.
    TypeInto(form->Set(GroupB)->Persons()->Box(0, PersonGrid::Surname), QStringLiteral("nowak"));
    EXPECT_EQ(form->Set(GroupB)->Persons()->Box(0, PersonGrid::Surname)->text(), "Nowak");
    // Shift+Right stores the entry and makes entry 2 of the scan.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    const IndexState& s = win->indexState();
    EXPECT_EQ(form->NoteLabel()->text(), "2");
    const IndexEntry& stored = s.table[GroupB];
    EXPECT_EQ(stored.data[0], "Józef");
    EXPECT_EQ(stored.data[13], "Kowal");
    EXPECT_TRUE(stored.other_names.contains("Nowak"));
    // Shift+Left goes back to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(form->NoteLabel()->text(), "1");
    EXPECT_EQ(form->Set(GroupB)->BoxText(0), "Józef");
    EXPECT_TRUE(notes.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementTyping,
    ::testing::Values(TypingCase{"mnuViewDock_0", false}, TypingCase{"mnuViewDock_1", false},
                      TypingCase{"mnuViewDock_2", false}, TypingCase{"mnuViewDock_3", false},
                      TypingCase{"mnuViewDock_4", false}, TypingCase{"mnuViewDock_4", true}));

TEST_F(FormPlacement, EveryChangeOfPlacementGivesTheKeyboardBackToTheBox) {
    Start();
    OpenOnePerSet();
    ShowSet(GroupB);
    auto* surname = Find<QLineEdit>("txtDataB_1");
    ASSERT_NE(surname, nullptr);
    TypeInto(surname, QStringLiteral("No"));
    // Each change is followed at once by a key, which goes where the keyboard is: to the
    // window that has it, and there to its focused control.
    QString expected = surname->text();
    const char keys[] = "wakiewicz";
    int k = 0;
    for (const char* item : {"mnuViewDock_4", "mnuViewDock_0", "mnuViewDock_2", "mnuViewDock_4",
                             "mnuViewVert", "mnuViewSize_2", "mnuViewDock_1", "mnuViewSize_0"}) {
        Choose(item);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surname; }, 2000)) << item;
        QWindow* keyboard = QGuiApplication::focusWindow();
        ASSERT_NE(keyboard, nullptr) << item;
        QTest::keyClick(keyboard, keys[k]);
        expected += QLatin1Char(keys[k++]);
        EXPECT_EQ(surname->text(), expected) << item;
    }
    // The close box of the separate window docks the form back, the keyboard with it.
    Choose("mnuViewDock_4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surname; }, 2000));
    FloatingWindow()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !win->dataFormFloating(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surname; }, 2000));
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), 'z');
    EXPECT_EQ(surname->text(), expected + QLatin1Char('z'));
}

TEST_F(FormPlacement, TheSeparateWindowGivesTheFocusBackToItsLastControl) {
    Start();
    OpenOnePerSet();
    Choose("mnuViewDock_4");
    DataWindow* own = dock->Window();
    own->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(own));
    QWidget* year = form->YearBox();
    year->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(year->hasFocus());
    // Back in the main window the keyboard goes to the viewer, not into the other window.
    auto activate = [](QWidget* w) {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
    };
    ASSERT_TRUE(activate(win.get()));
    EXPECT_EQ(QApplication::focusWidget(), win->viewer());
    EXPECT_EQ(own->RememberedFocus(), year);
    ASSERT_TRUE(activate(own));
    EXPECT_EQ(QApplication::focusWidget(), year);
    // A control that became disabled meanwhile is not given the focus.
    ASSERT_TRUE(activate(win.get()));
    year->setEnabled(false);
    ASSERT_TRUE(activate(own));
    EXPECT_NE(QApplication::focusWidget(), year);
}

} // namespace
