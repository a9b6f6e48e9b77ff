// The designed form, looked at: each field set drawn, captions not cut, nothing overlapping,
// and the tab order through every set.
#include "FormFixture.h"

#include "form/LayoutUnits.h"
#include "form/ui/DesignedGeometry.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Adds nothing to FormFixture; its form, state, Open and Find serve the look test, and TabOrder
// takes the same fixture.
class FormLook : public FormFixture {};

// Indexed by set number, so entry g is given the type of set g; TabOrder indexes it with each
// case's group, which must therefore lie below kFieldGroups.
const char* const kTypeOfSet[kFieldGroups] = {"usc_a", "usc_b", "usc_c", "usc_d", "reg_d"};

TEST_F(FormLook, EverySetIsDrawnWithReadableCaptionsAndNothingOverlapping) {
    QList<IndexEntry> entries;
    // Entries are numbered from 1 (g + 1), one per set, all with the year 1850.
    for (int g = 0; g < kFieldGroups; ++g)
        entries.append(ScanEntry(g + 1, kTypeOfSet[g], QStringLiteral("1850")));
    Open(entries);
    const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    for (int g = 0; g < kFieldGroups; ++g) {
        // currentEntry is moved to g before UpdateBoxes, so the entry shown and the table index
        // agree while set g is brought up.
        state.currentEntry = g;
        form->UpdateBoxes(state.table[g]);
        FieldSet* set = form->Set(g);
        ASSERT_TRUE(set->isVisible());
        EXPECT_EQ(form->VisibleSet(), set);
        // Pictures are taken only when MERO_SCREENSHOT_DIR is set; set 0 is saved as frmData_0.png
        // in that folder, which is created first.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            form->grab().save(shots + QStringLiteral("/frmData_%1.png").arg(g));
        }
        // Every control of the set lies inside the frame, and no two of them overlap.
        const auto children = set->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QList<QWidget*> shown;
        // isHidden reflects only a control's own hide flag, so controls in a set that is itself
        // hidden are still checked.
        for (QWidget* w : children)
            if (!w->isHidden()) shown.append(w);
        for (QWidget* w : shown) {
            EXPECT_TRUE(set->rect().contains(w->geometry())) << w->objectName().toStdString();
            // Each shown control must carry a non-empty designed rectangle.
            EXPECT_FALSE(DesignedRect(w).isEmpty()) << w->objectName().toStdString();
            for (QWidget* other : shown) {
                if (w == other) continue;
                // Each pair is met twice, once from each side, so one overlap gives two failures;
                // controls whose edges only meet do not count as intersecting.
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << w->objectName().toStdString() << " / " << other->objectName().toStdString();
            }
            // Captions show their whole text.
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // The caption's text advance is compared with the whole label width, with no
                // margin allowed.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
            }
        }
    }
    // The header row too.
    const auto header = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : header) {
        // Field sets were checked above; only the header's direct children remain here.
        if (qobject_cast<FieldSet*>(w)) continue;
        EXPECT_TRUE(form->rect().contains(w->geometry())) << w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // A check box narrower than its size hint would cut its box or its text.
            EXPECT_LE(check->sizeHint().width(), check->width());
        }
    }
}

TEST_F(FormLook, DesignedInLayoutUnitsOfOneFourteenHundredFortiethInch) {
    // The width comes from layout units, while the height of 140 is in pixels.
    EXPECT_EQ(form->size(), QSize(UnitsToPixels(12200), 140));
    const QRect year = DesignedRect(form->YearBox());
    EXPECT_EQ(form->YearBox()->geometry(), UnitsToPixels(year));
    // All sets share one frame, so switching sets moves nothing in the header.
    for (int g = 0; g < kFieldGroups; ++g)
        EXPECT_EQ(form->Set(g)->geometry(), form->Set(0)->geometry());
}

// group chooses the scanned entry's type; order lists the expected objectNames, separated by
// spaces.
struct TabCase {
    int group;
    const char* order; // objectNames from data box 0 to the comment
};

class TabOrder : public FormFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, TabRunsThroughTheSetThenOnAcrossTheHeader) {
    const TabCase& c = GetParam();
    Open({ScanEntry(1, kTypeOfSet[c.group], QStringLiteral("1850"))});
    const QStringList expected = QString::fromLatin1(c.order).split(QLatin1Char(' '));
    // The first name must match a control of the form, or the next line dereferences null.
    QWidget* first = Find(expected.first());
    // TabFocusReason gives the first control focus as if reached by Tab.
    first->setFocus(Qt::TabFocusReason);
    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        // n names take n − 1 Tab presses, each sent to whichever control holds the focus; the
        // GroupD list of 9 names takes 8.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(seen, expected);
}

// The GroupA and GroupREG orders run on into header controls, txtYear and cmbLang, and GroupA
// starts in the header at cmbType.
INSTANTIATE_TEST_SUITE_P(
    Sets, TabOrder,
    ::testing::Values(
        TabCase{GroupA,
                "cmbType txtDataA_0 txtDataA_1 txtDataA_2 txtDataA_3 txtDataA_4 txtFDataA_0 txtLDataA_0 "
                "txtNDataA_0 txtFDataA_1 txtLDataA_1 txtNDataA_1 txtDataA_5 chkNone cmdNoteNext txtYear "
                "cmbLang"},
        TabCase{GroupB, "txtDataB_0 txtDataB_1 txtDataB_2 cmbDataB_0 txtDataB_3 txtDataB_13 txtDataB_4 "
                        "txtDataB_5 txtDataB_6 txtDataB_7 txtDataB_8 cmbDataB_1 txtDataB_9 txtDataB_14 "
                        "txtDataB_10 txtDataB_11 txtFDataB_0 txtLDataB_0 txtNDataB_0 txtFDataB_1 txtLDataB_1 "
                        "txtNDataB_1 txtDataB_12 chkNone"},
        TabCase{GroupC, "txtDataC_0 txtDataC_1 txtDataC_2 cmbDataC_0 txtDataC_3 txtDataC_4 txtDataC_5 "
                        "txtDataC_6 txtDataC_7 txtDataC_8 txtFDataC_0 txtLDataC_0 txtNDataC_0 txtFDataC_1 "
                        "txtLDataC_1 txtNDataC_1 txtDataC_9 chkNone"},
        TabCase{GroupD, "chkNone txtFDataD_0 txtLDataD_0 txtNDataD_0 txtFDataD_1 txtLDataD_1 txtNDataD_1 "
                        "txtDataD_0 cmdNoteNext"},
        TabCase{GroupREG, "txtYear txtDataREG_0 txtDataREG_1 txtDataREG_2 cmbDataREG_0 txtDataREG_3 "
                          "txtDataREG_4 txtDataREG_5 txtDataREG_6 txtFDataREG_0 txtLDataREG_0 txtNDataREG_0 "
                          "txtFDataREG_1 txtLDataREG_1 txtNDataREG_1 txtDataREG_7 cmbLang"}));

} // namespace
