#include "check/NameSexes.h"

#include "dict/NameGroups.h"
#include "dict/modDict.h"

#include <array>

namespace mero {

namespace {

constexpr int kMale = 1;
constexpr int kFemale = 2;
constexpr int kAny = 4;

} // namespace

namespace {

// The folded form of one letter of the Latin-1 and Latin Extended-A blocks, where nearly every
// typed name lies: kSharpS for ß (two letters), else the letter.
constexpr char16_t kLatinEnd = 0x180;
constexpr char16_t kSharpS = 0xFFFF;

QString FoldSlowly(const QString& text) {
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        // The stroke of ł and the ligature ß do not decompose.
        if (c == QChar(0x0142))
            out += QLatin1Char('l');
        else if (c == QChar(0x00DF))
            out += QStringLiteral("ss");
        else
            out += c;
    }
    return out;
}

const std::array<char16_t, kLatinEnd>& LatinFolds() {
    static const std::array<char16_t, kLatinEnd> folds = [] {
        std::array<char16_t, kLatinEnd> t{};
        for (char16_t u = 0; u < kLatinEnd; ++u) {
            const QString f = FoldSlowly(QString(QChar(u)));
            t[u] = u == 0x00DF ? kSharpS : f.isEmpty() ? u : f.at(0).unicode();
        }
        return t;
    }();
    return folds;
}

} // namespace

QString FoldName(const QString& text) {
    // Checking a whole book folds every name box: letters of the Latin blocks go by a table.
    const std::array<char16_t, kLatinEnd>& folds = LatinFolds();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= kLatinEnd) return FoldSlowly(text);
        if (folds[u] == kSharpS)
            out += QStringLiteral("ss");
        else
            out += QChar(folds[u]);
    }
    return out;
}

NameSexes::NameSexes(const DictStore& dicts) {
    for (const DictEntry& e : dicts.NameDict) {
        const QString key = FoldName(FirstName(e.text));
        if (key.isEmpty()) continue;
        const int bit = e.sex == QLatin1String("m") ? kMale : e.sex == QLatin1String("k") ? kFemale : kAny;
        sexes_[key] |= bit;
    }
    // The Latin, German and Russian forms of a name are of its group's sex ("Adalbertus" is a man's
    // name as Wojciech is), and so are the user's own groups.
    for (const NameGroup& g : NameGroupsOf(dicts)->Groups()) {
        const int bit = g.sex == QLatin1String("m") ? kMale : g.sex == QLatin1String("k") ? kFemale : kAny;
        for (const NameForm& f : g.forms) {
            const QString key = FoldName(FirstName(f.text));
            if (!key.isEmpty()) sexes_[key] |= bit;
        }
    }
}

QString NameSexes::FirstName(const QString& givenNames) {
    const QString t = givenNames.trimmed();
    qsizetype end = 0;
    while (end < t.size() && (t.at(end).isLetter() || t.at(end).isMark() || t.at(end) == QLatin1Char('\'')))
        ++end;
    return t.left(end);
}

QString NameSexes::SexOf(const QString& givenNames) const {
    const auto it = sexes_.constFind(FoldName(FirstName(givenNames)));
    if (it == sexes_.cend()) return QString();
    if (it.value() == kMale) return QStringLiteral("m");
    if (it.value() == kFemale) return QStringLiteral("k");
    return QString();
}

} // namespace mero
