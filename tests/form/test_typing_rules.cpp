/*
 * Tests the rules that turn key presses and focus changes on the form into decisions. Qt key codes
 * map to numeric virtual codes and modifiers map to a Shift/Ctrl/Alt bit mask. `DecideKeyDown`
 * picks an action from the code, the exact mask and the `KeyConditions`. The given-name sex and
 * surname-capital tables are checked against each group's slot tags. Scroll positions and "last
 * box" flags are pinned by example.
 */
#include "form/TypingRules.h"

#include <gtest/gtest.h>

using namespace mero;

TEST(TypingRules, KeyCodesAndShiftStates) {
    const struct {
        int qt;
        int vk;
    } keys[] = {{Qt::Key_A, 65},      {Qt::Key_Z, 90},      {Qt::Key_0, 48},        {Qt::Key_Backspace, 8},
                {Qt::Key_Delete, 46}, {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
                {Qt::Key_Down, 40},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_Tab, 9},
                {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_F1, 112},      {Qt::Key_Adiaeresis, 0}};
    // A key outside the table yields 0: `Key_Adiaeresis` gives 0, while `Key_Tab` and
    // `Key_Backtab` both give 9.
    for (const auto& k : keys)
        EXPECT_EQ(VirtualKeyCode(k.qt), k.vk) << k.qt;
    EXPECT_EQ(ShiftState(Qt::NoModifier), 0);
    EXPECT_EQ(ShiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(ShiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(ShiftState(Qt::ShiftModifier | Qt::ControlModifier), 3);
    // The keypad flag adds nothing, so Alt with keypad gives 4, the same as Alt alone.
    EXPECT_EQ(ShiftState(Qt::AltModifier | Qt::KeypadModifier), 4);
}

TEST(TypingRules, ShortcutTable) {
    // With every condition true, each row's own action shows. With a default `none`, the test
    // expects every row to give the empty decision.
    KeyConditions all;
    all.textBoxFocused = all.scanLoaded = all.backEnabled = all.nextEnabled = all.prevScanEnabled =
        all.nextScanEnabled = true;
    const KeyConditions none;
    // Pan deltas run against the arrow: Ctrl+Left gives +50 on x and Ctrl+Down gives -50 on y.
    const struct {
        int key;
        int shift;
        KeyDecision withAll;
    } rows[] = {
        {vk::A, kCtrl, {KeyAction::SelectAll}},
        {vk::Left, kCtrl, {KeyAction::Pan, 50, 0}},
        {vk::Up, kCtrl, {KeyAction::Pan, 0, 50}},
        {vk::Right, kCtrl, {KeyAction::Pan, -50, 0}},
        {vk::Down, kCtrl, {KeyAction::Pan, 0, -50}},
        {vk::PageUp, kCtrl, {KeyAction::ZoomIn}},
        {vk::PageDown, kCtrl, {KeyAction::ZoomOut}},
        {vk::Left, kShift, {KeyAction::PreviousEntry}},
        {vk::Right, kShift, {KeyAction::NextEntry}},
        {vk::Up, kShift, {KeyAction::PreviousScan}},
        {vk::Down, kShift, {KeyAction::NextScan}},
        // Exactly the state of the row: Ctrl+Shift, Alt and plain keys match nothing.
        {vk::Left, kCtrl | kShift, {}},
        {vk::A, kCtrl | kAlt, {}},
        {vk::A, 0, {}},
        {vk::Right, 0, {}},
        {vk::PageUp, kShift, {}},
        {vk::Delete, kCtrl, {}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DecideKeyDown(r.key, r.shift, all), r.withAll) << r.key << " " << r.shift;
        // Without its condition no row acts.
        EXPECT_EQ(DecideKeyDown(r.key, r.shift, none), KeyDecision{}) << r.key << " " << r.shift;
    }
    // `scanLoaded` alone enables the Ctrl pan but not Shift+Right's `NextEntry`, so those two rows
    // depend on different conditions.
    KeyConditions scanOnly;
    scanOnly.scanLoaded = true;
    EXPECT_EQ(DecideKeyDown(vk::Right, kShift, scanOnly), KeyDecision{});
    EXPECT_EQ(DecideKeyDown(vk::Right, kCtrl, scanOnly), (KeyDecision{KeyAction::Pan, -50, 0}));
}

// The completion and capital tables follow from the slot tags: every "…fname" box completes
// names, fathers and B's first spouse male, mothers and B's second spouse female, the rest any;
// every "…lname" box gets the capital; nothing else does.
TEST(TypingRules, GivenNameAndSurnameBoxesFollowTheTags) {
    // Every group is checked slot by slot against its own tag list, so a new tag is covered
    // without touching the test.
    for (int g = 0; g < kFieldGroups; ++g) {
        const FieldGroup group = FieldGroup(g);
        const QStringList& tags = FieldSetTags(group);
        for (int slot = 0; slot < tags.size(); ++slot) {
            const QString& tag = tags[slot];
            SCOPED_TRACE(QString("%1 %2 %3").arg(g).arg(slot).arg(tag).toStdString());
            EXPECT_EQ(GetsSurnameCapital(group, slot), tag.endsWith("lname"));
            const auto sex = GivenNameSex(group, slot);
            // This is an ASSERT rather than an EXPECT, because `*sex` below would be read from an
            // empty optional if the presence check failed.
            ASSERT_EQ(sex.has_value(), tag.endsWith("fname"));
            if (!sex) continue;
            QString want;
            // An empty `want` means "any sex". A tag such as "…ffname" gives "m", and in group B
            // "prim_fname" also gives "m".
            if (tag.endsWith("ffname") || (group == GroupB && tag == "prim_fname")) want = "m";
            if (tag.endsWith("mfname") || (group == GroupB && tag == "sec_fname")) want = "k";
            EXPECT_EQ(*sex, want);
        }
        // Slots outside the tag list, 99 and -1, get neither a sex nor a capital rather than
        // failing.
        EXPECT_FALSE(GivenNameSex(group, 99).has_value());
        EXPECT_FALSE(GetsSurnameCapital(group, -1));
    }
    // The table as written: A 0 m, 2 k, 4 any; C 0 and 3 any; REG 0 any.
    EXPECT_EQ(GivenNameSex(GroupA, 4), QString());
    EXPECT_EQ(GivenNameSex(GroupC, 3), QString());
    EXPECT_EQ(GivenNameSex(GroupB, 6), QString("k"));
    EXPECT_EQ(GivenNameSex(GroupREG, 3), QString("m"));
}

TEST(TypingRules, CapitalsScrollingAndLastBox) {
    // Only a single letter yields a capital, and the lowercase Polish "ż" becomes "Ż". An empty
    // string or a whole word such as "kowal" yields no value.
    EXPECT_EQ(FirstLetterCapital("k"), QString("K"));
    EXPECT_EQ(FirstLetterCapital("ż"), QString("Ż"));
    EXPECT_EQ(FirstLetterCapital("K"), QString("K"));
    EXPECT_FALSE(FirstLetterCapital("").has_value());
    EXPECT_FALSE(FirstLetterCapital("kowal").has_value());

    const int h = 18;
    // Row 2 (top 2h) with rows 0 and 1 shown: it becomes the lower visible row.
    EXPECT_EQ(ScrollForGivenNamesFocus(2 * h, 0, h), h);
    EXPECT_EQ(ScrollForGivenNamesFocus(h, 0, h), 0);
    // Row top 0 is above scroll 18, and the result keeps 18 rather than scrolling up.
    EXPECT_EQ(ScrollForGivenNamesFocus(0, h, h), h); // above the window: left alone
    EXPECT_EQ(ScrollForDescriptionFocus(0, h), 0);
    // From inputs 2h and h the result is h, while top 0 gives 0.
    EXPECT_EQ(ScrollForDescriptionFocus(2 * h, h), h);

    // D sets the last box on surname focus and REG does not.
    EXPECT_TRUE(SurnameFocusSetsLastBox(GroupD));
    EXPECT_FALSE(SurnameFocusSetsLastBox(GroupREG));
    // A, B and REG set the last box when the description gains focus. C and D set it on a change
    // instead, never on focus.
    for (FieldGroup g : {GroupA, GroupB, GroupREG}) {
        EXPECT_TRUE(DescriptionFocusSetsLastBox(g));
        EXPECT_FALSE(DescriptionChangeSetsLastBox(g));
    }
    for (FieldGroup g : {GroupC, GroupD}) {
        EXPECT_FALSE(DescriptionFocusSetsLastBox(g));
        EXPECT_TRUE(DescriptionChangeSetsLastBox(g));
    }
    // Focus on the unit list sets the last box in B and C but not in REG.
    EXPECT_TRUE(UnitListFocusSetsLastBox(GroupB));
    EXPECT_TRUE(UnitListFocusSetsLastBox(GroupC));
    EXPECT_FALSE(UnitListFocusSetsLastBox(GroupREG));
}
