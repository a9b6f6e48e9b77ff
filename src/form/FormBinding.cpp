/*
 * Maps stored type codes to the form's field sets and their age boxes. It also converts texts
 * between the boxes and the stored entry: tabs, comment line ends and the year check.
 */
#include "form/FormBinding.h"

namespace mero {

std::optional<FieldGroup> ShownFieldGroup(const QString& code) {
    static const QStringList a = {"usc_a", "kat_a", "ewa_a", "ewa_k"};
    static const QStringList b = {"usc_b", "kat_b", "kat_z", "ewa_b"};
    static const QStringList c = {"usc_c", "kat_c", "ewa_c"};
    static const QStringList d = {"other", "usc_d", "kat_d", "ewa_d"};
    if (a.contains(code)) return GroupA;
    if (b.contains(code)) return GroupB;
    if (c.contains(code)) return GroupC;
    if (d.contains(code)) return GroupD;
    // reg_d is matched on its own and gets the REG set, not set D like the other D codes.
    if (code == QLatin1String("reg_d")) return GroupREG;
    return std::nullopt;
}

const QList<AgeSlot>& AgeSlotsOf(FieldGroup group) {
    static const QList<AgeSlot> none;
    // Set B has two age boxes: slot 2 with the first age type and unit list 0, and slot 8 with the
    // second age type and unit list 1.
    static const QList<AgeSlot> b = {{2, false, 0}, {8, true, 1}};
    static const QList<AgeSlot> single = {{2, false, 0}};
    switch (group) {
    case GroupB:
        return b;
    case GroupC:
    case GroupREG:
        return single;
    default:
        return none;
    }
}

// The pointer points into a static list, so it stays valid after the call.
const AgeSlot* FindAgeSlot(FieldGroup group, int slot) {
    for (const AgeSlot& a : AgeSlotsOf(group))
        if (a.slot == slot) return &a;
    return nullptr;
}

QString WithoutTabs(QString text) {
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString CommentForBox(QString stored) {
    return stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString CommentForEntry(QString shown) {
    // CR LF is first reduced to LF so the second step cannot produce CR CR LF; for example
    // "a\r\nb" becomes "a\nb", then "a\r\nb".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

bool IsFourDigitYear(const QString& text) {
    if (text.size() != 4) return false;
    // Only ASCII digits pass; a sign, a space or another script's digits make it false.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace mero
