/*
 * Turns the model's JSON answers into stored form values: text cleaning, member reading, age-unit
 * codes, region boxes and the list of uncertain fields. A region box goes from the model's 0..1000
 * scale through the Box helper into "y1 x1 y2 x2" text in 1/10000 of the scan. ParseBoxText and
 * TurnBoxText later read and rotate that same text. AiNothingReadReason decides whether a record
 * counts as read for a field set, and AiAnswerHasValues is its yes/no form.
 */
#include "ai/AiAnswer.h"

#include "ai/AiFields.h"
#include "form/FormBinding.h"
#include "model/JsonText.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace mero {

namespace {

// A box corner pair as fractions, sorted so that x1 <= x2 and y1 <= y2.
struct Box {
    // The fields follow the order of the stored text, y before x, so BoxText writes them as they
    // stand.
    double y1, x1, y2, x2;
    void Sort() {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
    }
    // One quarter turn clockwise of both corners, then sorted again.
    void Turn(int quarterTurns) {
        // Any count works, negatives too: -1 gives 3 turns, 4 gives none.
        const int turns = ((quarterTurns % 4) + 4) % 4;
        for (int i = 0; i < turns; ++i) {
            // Each corner (x, y) becomes (1 - y, x); for example (0.2, 0.1) becomes (0.9, 0.2).
            // The two corners can change sides, so Sort runs after every turn.
            const double nx1 = 1 - y1, ny1 = x1;
            const double nx2 = 1 - y2, ny2 = x2;
            x1 = nx1;
            y1 = ny1;
            x2 = nx2;
            y2 = ny2;
            Sort();
        }
    }
};

// 0.25 gives "2500".
QString BoxNumber(double fraction) {
    // Nearest integer, halves to even, written locale-independently.
    return QString::number(qint64(std::nearbyint(fraction * 10000)));
}

QString BoxText(const Box& b) {
    return BoxNumber(b.y1) + QLatin1Char(' ') + BoxNumber(b.x1) + QLatin1Char(' ') + BoxNumber(b.y2) +
           QLatin1Char(' ') + BoxNumber(b.x2);
}

// A coordinate of the answer: a number, or a text holding one ("." as the decimal point).
bool CoordinateOf(const JsonValue& v, double& out) {
    if (v.isNumber()) {
        out = v.toNumber();
        return std::isfinite(out);
    }
    // A value that is neither a number nor a string, such as null or an array, is no coordinate.
    if (!v.isString()) return false;
    const std::string s = v.toString().trimmed().toStdString();
    if (s.empty()) return false;
    // from_chars ignores the locale, so "0,5" stops at the comma and fails the full-length check.
    // "inf" and "nan" do parse, and isfinite refuses them.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

} // namespace

QString CleanAiValue(const QString& text) {
    QString s = text;
    // "\r\n" is replaced first so a Windows line break becomes one space rather than two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Each pass halves a run of spaces, so the loop repeats until no pair is left; "a    b" takes
    // two passes.
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s = s.trimmed();
    static const QStringList nothing = {
        QStringLiteral("?"),           QStringLiteral("-"),        QStringLiteral("brak"),
        QStringLiteral("nieznane"),    QStringLiteral("nieznany"), QStringLiteral("nieznana"),
        QStringLiteral("nieczytelne"), QStringLiteral("null"),     QStringLiteral("n/a"),
    };
    // The comparison is on the cleaned, lower-cased text, so " N/A " and "Brak" both give empty.
    if (nothing.contains(s.toLower())) return QString();
    return s;
}

QString GetAiText(const JsonValue& object, const QString& key) {
    if (!object.isObject() || !object.object()->has(key)) return QString();
    return JsonValueText(object.object()->value(key));
}

int AgeUnitCode(const QString& lowerCasedText) {
    const QString& t = lowerCasedText;
    // "ur" is tested first and anywhere in the text, so "rok urodzenia" gives 6 before any prefix
    // is checked.
    if (t.contains(QStringLiteral("ur"))) return 6;
    if (t.startsWith(QStringLiteral("mie"))) return 1;
    if (t.startsWith(QStringLiteral("tyg"))) return 2;
    if (t.startsWith(QStringLiteral("dni")) || t.startsWith(QStringLiteral("dzie"))) return 3;
    if (t.startsWith(QStringLiteral("god"))) return 4;
    if (t.startsWith(QStringLiteral("min"))) return 5;
    return 0;
}

QString ConvertAiBox(const JsonValue& object, const QString& key, const AiCrop& crop) {
    const JsonValue member = JsonGet(object, key);
    if (!member.isArray() || member.array()->count() != 4) return QString();
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!CoordinateOf(member.array()->at(i), v[i])) return QString();
        // Moves from the 0..1000 scale to fractions of the image sent: 250 becomes 0.25.
        v[i] /= 1000;
    }
    Box b{v[0], v[1], v[2], v[3]};
    b.Sort();
    // The 1.001 bound lets a coordinate slightly past 1000 through. A box must be at least 2 of
    // 1000 wide and high.
    if (!(b.x1 >= 0 && b.y1 >= 0 && b.x2 <= 1.001 && b.y2 <= 1.001 && b.x2 - b.x1 >= 0.002 &&
          b.y2 - b.y1 >= 0.002))
        return QString();
    // The crop's fractions place the sent image within the view: with left 0.5 and width 0.5, x
    // 0.2 becomes 0.6.
    b.x1 = crop.left + b.x1 * crop.width;
    b.x2 = crop.left + b.x2 * crop.width;
    b.y1 = crop.top + b.y1 * crop.height;
    b.y2 = crop.top + b.y2 * crop.height;
    // The remaining quarter turns of a full circle undo the view's rotation: rotation 1 gives 3
    // turns, and rotation 0 gives 4, which Turn reduces to none. With left 0, top 0, width 1,
    // height 1 and rotation 0, [100, 200, 300, 400] gives "1000 2000 3000 4000".
    b.Turn(4 - ((crop.rotation % 4) + 4) % 4);
    b.Sort();
    return BoxText(b);
}

QString AiUncertainList(const JsonValue& answer) {
    // The leading "|" puts a bar on both sides of every element, so AiIsUncertain can search for
    // "|name|"; ["Imie", "rok"] gives "|imie|rok|".
    QString list = QStringLiteral("|");
    const JsonValue items = JsonGet(answer, QStringLiteral("niepewne"));
    if (!items.isArray()) return list;
    for (const JsonValue& item : *items.array()) {
        if (item.isObject() || item.isArray() || item.isNull()) continue;
        list += JsonValueText(item).toLower() + QLatin1Char('|');
    }
    return list;
}

bool AiIsUncertain(const QString& list, const QString& fieldName) {
    // Both sides are in lower case, so "Rok" matches "|rok|".
    return list.contains(QLatin1Char('|') + fieldName.toLower() + QLatin1Char('|'));
}

bool ParseBoxText(const QString& box, double& y1, double& x1, double& y2, double& x2) {
    const QStringList parts = box.split(QLatin1Char(' '));
    // An empty text splits into one part and fails here, and so does a double space between
    // numbers.
    if (parts.size() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Only integers pass: "12.5" fails.
        const qint64 n = QLocale::c().toLongLong(parts[i], &ok);
        if (!ok) return false;
        v[i] = double(n) / 10000;
    }
    y1 = v[0];
    x1 = v[1];
    y2 = v[2];
    x2 = v[3];
    return true;
}

QString TurnBoxText(const QString& box, int quarterTurns) {
    Box b{};
    if (!ParseBoxText(box, b.y1, b.x1, b.y2, b.x2)) return box;
    // Sorting first makes the turn start from ordered corners: "1000 2000 3000 4000" turned once
    // gives "2000 7000 4000 9000".
    b.Sort();
    b.Turn(quarterTurns);
    return BoxText(b);
}

QString AiNothingReadReason(FieldGroup group, const JsonValue& record) {
    if (!record.isObject()) return QStringLiteral("odpowiedź nie jest obiektem JSON");
    // These are the keys the type owns: the fixed ones here, plus each field's name with its
    // "_obszar" and "_jednostka" companions, collected by the loop below.
    QStringList own = {QStringLiteral("rok"), QStringLiteral("rok_obszar"), QStringLiteral("inne_osoby"),
                       QStringLiteral("niepewne")};
    for (const AiField& f : AiFieldsFor(group)) {
        // The first field with a value left after cleaning ends the check, and the record counts
        // as read.
        if (!CleanAiValue(GetAiText(record, f.name)).isEmpty()) return QString();
        own << f.name << f.name + QStringLiteral("_obszar") << f.name + QStringLiteral("_jednostka");
    }
    // Another person counts when either the given names or the surname survive cleaning.
    if (const auto persons = JsonGet(record, QStringLiteral("inne_osoby")).array())
        for (const JsonValue& p : *persons)
            if (p.isObject() && (!CleanAiValue(GetAiText(p, QStringLiteral("imiona"))).isEmpty() ||
                                 !CleanAiValue(GetAiText(p, QStringLiteral("nazwisko"))).isEmpty()))
                return QString();
    // Values under keys that the document type does not have: the model read another kind of
    // record, or answered in a shape of its own.
    QStringList foreign;
    // GetAiText gives empty for objects and arrays, so only scalar values under unknown keys are
    // named.
    for (const QString& key : record.object()->keys())
        if (!own.contains(key) && !CleanAiValue(GetAiText(record, key)).isEmpty()) foreign << key;
    if (!foreign.isEmpty())
        return QStringLiteral("w odpowiedzi są tylko pola spoza rodzaju dokumentu (") +
               foreign.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString year = CleanAiValue(GetAiText(record, QStringLiteral("rok")));
    // A lone year is reported only when no foreign key held a value.
    if (IsFourDigitYear(year)) return QStringLiteral("odczytano tylko rok (") + year + QLatin1Char(')');
    return QStringLiteral("wszystkie pola są puste");
}

bool AiAnswerHasValues(FieldGroup group, const JsonValue& answer) {
    return AiNothingReadReason(group, answer).isEmpty();
}

} // namespace mero
