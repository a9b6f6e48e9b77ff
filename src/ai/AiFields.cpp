/*
 * Defines, for each field group, the JSON field names the AI answer uses. Each field has the data
 * slot its value fills, a Polish description, and for age fields which age it is (0 or 1; -1 for
 * none). FillEntryFromRecord reads the names and slots to place values and the age index to choose
 * between the primary and secondary age type. The table is built once, on the first call, as a
 * static array indexed by the group's integer value.
 */
#include "ai/AiFields.h"

namespace mero {

namespace {

// age defaults to -1, which marks a field that is not an age. Names and descriptions are decoded
// as UTF-8 because they hold Polish letters.
AiField F(const char* name, int slot, const char* description, int age = -1) {
    return AiField{QString::fromUtf8(name), slot, QString::fromUtf8(description), age};
}

} // namespace

const QList<AiField>& AiFieldsFor(FieldGroup group) {
    // Slots follow the entry's data layout, not the listing order; m1_ojciec_nazwisko fills slot
    // 13, for example. Each slot must index entry.data. Every set ends with "komentarz".
    static const QList<AiField> sets[kFieldGroups] = {
        {
            F("dziecko_imiona", 4, "imiona dziecka (bez nazwiska)"),
            F("ojciec_imiona", 0, "imiona ojca"),
            F("ojciec_nazwisko", 1, "nazwisko ojca"),
            F("matka_imiona", 2, "imiona matki"),
            F("matka_nazwisko", 3, "nazwisko rodowe (panieńskie) matki"),
            F("komentarz", 5, "krótki komentarz"),
        },
        {
            F("m1_imiona", 0, "imiona pana młodego"),
            F("m1_nazwisko", 1, "nazwisko pana młodego"),
            F("m1_wiek", 2, "wiek pana młodego (sama liczba)", 0),
            F("m1_ojciec_imiona", 3, "imiona ojca pana młodego"),
            F("m1_ojciec_nazwisko", 13, "nazwisko ojca pana młodego"),
            F("m1_matka_imiona", 4, "imiona matki pana młodego"),
            F("m1_matka_nazwisko", 5, "nazwisko rodowe matki pana młodego"),
            F("m2_imiona", 6, "imiona panny młodej"),
            F("m2_nazwisko", 7, "nazwisko panny młodej (jak w akcie; u wdowy nazwisko po mężu)"),
            F("m2_wiek", 8, "wiek panny młodej (sama liczba)", 1),
            F("m2_ojciec_imiona", 9, "imiona ojca panny młodej"),
            F("m2_ojciec_nazwisko", 14, "nazwisko ojca panny młodej"),
            F("m2_matka_imiona", 10, "imiona matki panny młodej"),
            F("m2_matka_nazwisko", 11, "nazwisko rodowe matki panny młodej"),
            F("komentarz", 12, "krótki komentarz"),
        },
        {
            F("zmarly_imiona", 0, "imiona zmarłego"),
            F("zmarly_nazwisko", 1, "nazwisko zmarłego"),
            F("zmarly_wiek", 2, "wiek zmarłego (sama liczba)", 0),
            F("malzonek_imiona", 3, "imiona męża lub żony zmarłego"),
            F("malzonek_nazwisko", 4,
              "nazwisko męża lub żony zmarłego (u żony nazwisko rodowe, jeśli podane)"),
            F("ojciec_imiona", 5, "imiona ojca zmarłego"),
            F("ojciec_nazwisko", 6, "nazwisko ojca zmarłego"),
            F("matka_imiona", 7, "imiona matki zmarłego"),
            F("matka_nazwisko", 8, "nazwisko rodowe matki zmarłego"),
            F("komentarz", 9, "krótki komentarz"),
        },
        {
            F("komentarz", 0, "krótkie streszczenie fragmentu (1-2 zdania), z datą, jeśli jest w tekście"),
        },
        {
            F("osoba_imiona", 0, "imiona osoby"),
            F("osoba_nazwisko", 1, "nazwisko osoby"),
            F("osoba_wiek", 2, "wiek osoby (sama liczba) albo rok urodzenia", 0),
            F("ojciec_imiona", 3, "imiona ojca"),
            F("ojciec_nazwisko", 4, "nazwisko ojca"),
            F("matka_imiona", 5, "imiona matki"),
            F("matka_nazwisko", 6, "nazwisko rodowe matki"),
            F("komentarz", 7, "krótki komentarz"),
        },
    };
    const int g = int(group);
    // Any value outside the array falls back to the GroupD set.
    return sets[g >= 0 && g < kFieldGroups ? g : int(GroupD)];
}

QString PromptKindName(FieldGroup group) {
    // GroupD, and any value not listed, gives "inne".
    switch (group) {
    case GroupA:
        return QStringLiteral("urodzenia");
    case GroupB:
        return QStringLiteral("malzenstwa");
    case GroupC:
        return QStringLiteral("zgony");
    case GroupREG:
        return QStringLiteral("meldunkowe");
    case GroupD:
        break;
    }
    return QStringLiteral("inne");
}

} // namespace mero
