/*
 * Supports the question asked before an entry's document type changes. CarriedSlot finds where a
 * slot's value goes in the new set by looking up the old slot's tag there. FieldName gives the
 * Polish name the question uses for a slot, and TypeChangeQuestion joins the lost fields with
 * their shortened values into one sentence.
 */
#include "form/TypeChange.h"

#include <QStringList>

namespace mero {

namespace {

// Field names by slot, in the order of the set's tags.
const QStringList& Names(FieldGroup group) {
    // Set A's seventh name, slot 6, is its hidden field, so it is still named although the header
    // says it has no tag.
    static const QStringList a = {QStringLiteral("imię ojca"),      QStringLiteral("nazwisko ojca"),
                                  QStringLiteral("imię matki"),     QStringLiteral("nazwisko matki"),
                                  QStringLiteral("imiona dziecka"), QStringLiteral("komentarz"),
                                  QStringLiteral("pole ukryte")};
    // Set B's fifteen names put the fathers' surnames after the comment, at slots 13 and 14. The
    // ages sit at slots 2 and 8, matching its age boxes.
    static const QStringList b = {QStringLiteral("imię małżonka 1"),
                                  QStringLiteral("nazwisko małżonka 1"),
                                  QStringLiteral("wiek małżonka 1"),
                                  QStringLiteral("imię ojca małżonka 1"),
                                  QStringLiteral("imię matki małżonka 1"),
                                  QStringLiteral("nazwisko matki małżonka 1"),
                                  QStringLiteral("imię małżonka 2"),
                                  QStringLiteral("nazwisko małżonka 2"),
                                  QStringLiteral("wiek małżonka 2"),
                                  QStringLiteral("imię ojca małżonka 2"),
                                  QStringLiteral("imię matki małżonka 2"),
                                  QStringLiteral("nazwisko matki małżonka 2"),
                                  QStringLiteral("komentarz"),
                                  QStringLiteral("nazwisko ojca małżonka 1"),
                                  QStringLiteral("nazwisko ojca małżonka 2")};
    static const QStringList c = {QStringLiteral("imię zmarłego"),     QStringLiteral("nazwisko zmarłego"),
                                  QStringLiteral("wiek zmarłego"),     QStringLiteral("imię małżonka"),
                                  QStringLiteral("nazwisko małżonka"), QStringLiteral("imię ojca"),
                                  QStringLiteral("nazwisko ojca"),     QStringLiteral("imię matki"),
                                  QStringLiteral("nazwisko matki"),    QStringLiteral("komentarz")};
    static const QStringList d = {QStringLiteral("komentarz")};
    static const QStringList reg = {QStringLiteral("imię osoby"),     QStringLiteral("nazwisko osoby"),
                                    QStringLiteral("wiek osoby"),     QStringLiteral("imię ojca"),
                                    QStringLiteral("nazwisko ojca"),  QStringLiteral("imię matki"),
                                    QStringLiteral("nazwisko matki"), QStringLiteral("komentarz")};
    switch (group) {
    case GroupA:
        return a;
    case GroupB:
        return b;
    case GroupC:
        return c;
    case GroupD:
        return d;
    case GroupREG:
        // GroupREG breaks out to the shared return, so REG and any value outside the listed cases
        // get the REG names.
        break;
    }
    return reg;
}

// A value as one short line of the question.
QString Shown(QString value) {
    // CR LF becomes one space before lone LFs are replaced, so a Windows line end does not turn
    // into two spaces.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value = value.trimmed();
    constexpr int kLongest = 40;
    // A value over 40 characters keeps its first 39, trimmed, plus an ellipsis. For example, 50
    // characters become at most 39 + 1.
    if (value.size() > kLongest) value = value.left(kLongest - 1).trimmed() + QChar(0x2026);
    return value;
}

} // namespace

int CarriedSlot(FieldGroup from, int slot, FieldGroup to) {
    const QStringList& tags = FieldSetTags(from);
    // A slot out of range, or one whose tag is empty, gives -1 without consulting the target set.
    if (slot < 0 || slot >= tags.size() || tags.at(slot).isEmpty()) return -1;
    return SlotOfTag(to, tags.at(slot));
}

QString FieldName(FieldGroup group, int slot) {
    // value gives an empty string for a slot beyond the list, so an unknown slot yields an empty
    // name rather than failing.
    return Names(group).value(slot);
}

QString TypeChangeQuestion(const QList<LostValue>& lost) {
    QStringList parts;
    for (const LostValue& v : lost)
        parts << v.field + QStringLiteral(" „") + Shown(v.value) + QStringLiteral("”");
    return QStringLiteral("Zmiana rodzaju usunie: ") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(". Zmienić?");
}

} // namespace mero
