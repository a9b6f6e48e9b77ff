/*
 * Builds groups of the written forms of given names and uses them for completion and for reading
 * names in Polish. BuiltInNameGroups reads the table resource through ParseNameGroupTable, which
 * expands each Latin entry into its case forms with AddLatin and each Russian one into old, modern
 * and Latin-letter spellings with AddRussian. The table's lines are joined into groups by
 * MergeNameGroups. NameGroupsOf merges the dictionary's user groups into these and builds a
 * NameGroupIndex, rebuilding it only when the user groups change. SuggestNames, InsertSuggestion
 * and PolishReading query that index. NameGroupLine and ParseNameGroupLine write and read the user
 * groups as comment-like lines of the dictionary file.
 */
#include "dict/NameGroups.h"

#include "dict/modDict.h"
#include "model/modLog.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <mutex>

// Q_INIT_RESOURCE declares a function in the scope it is used in, so it stays outside the
// namespace; the table lives in the core library's resource "names".
static void InitNameGroupResource() {
    Q_INIT_RESOURCE(names);
}

namespace mero {

namespace {

// Notes stored in NameForm::note; AddLatin gives the four Latin cases, and AddRussian and
// ParseNameGroupLine give kCyrillic to Russian forms in Cyrillic.
const QString kLatinNominative = QStringLiteral("mianownik");
const QString kLatinGenitive = QStringLiteral("dopełniacz");
const QString kLatinDative = QStringLiteral("celownik");
const QString kLatinAccusative = QStringLiteral("biernik");
const QString kCyrillic = QStringLiteral("cyrylica");

// The separators of completion (LastSeparatorPos): space , ; / ( and line breaks and tabs.
bool IsNameSeparator(QChar c) {
    // The same characters as IsSeparator in modDict.cpp, so LastSeparator here and
    // LastSeparatorPos there cut a text at the same place.
    return QStringView(u" ,;/(\n\r\t").contains(c);
}

// Returns the index just after the last separator, or 0 when there is none: for "Jan Woj" it gives
// 4, leaving "Woj" as the word.
int LastSeparator(QStringView text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (IsNameSeparator(text[i])) return int(i + 1);
    return 0;
}

// Applies a one-word step to every word of a name of several words ("Maria Magdalena").
template <typename F> QString PerWord(const QString& text, F step) {
    // SkipEmptyParts drops runs of spaces, so the result is joined with single spaces whatever the
    // input held.
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w = step(w);
    return words.join(QLatin1Char(' '));
}

// Endings are tested on a lower-case copy in this order, while the stem keeps its own case:
// "Adalbertus" gives "Adalberti", "Thomas" gives "Thomae", "Hercules" gives "Herculis", "Maria"
// gives "Mariae", "Otto" gives "Ottonis" and "Felix" gives "Felicis". Words in "is", "e", "i", "u"
// or "y" stay as they are, and any other word gains "is" ("Adam" gives "Adamis").
QString GenitiveOfWord(const QString& w) {
    const QString l = w.toLower();
    if (l.endsWith(u"us")) return w.left(w.size() - 2) + QStringLiteral("i");
    if (l.endsWith(u"as")) return w.left(w.size() - 1) + QStringLiteral("e");
    if (l.endsWith(u"es")) return w.left(w.size() - 2) + QStringLiteral("is");
    if (l.endsWith(u"is")) return w;
    if (l.endsWith(u"a")) return w + QStringLiteral("e");
    if (l.endsWith(u"o")) return w + QStringLiteral("nis");
    if (l.endsWith(u"ix")) return w.left(w.size() - 2) + QStringLiteral("icis");
    // Reached only for an empty word, and it keeps back() below from being called on an empty
    // string.
    if (l.isEmpty()) return w;
    const QChar last = l.back();
    if (QStringLiteral("eiuy").contains(last)) return w; // not declined
    return w + QStringLiteral("is");
}

// The dative (true) or the accusative (false) of one word from its genitive.
QString FromGenitive(const QString& nom, const QString& gen, bool dative) {
    // The genitive's ending picks the pattern: "Mariae" keeps "Mariae" as dative and gives
    // "Mariam" as accusative; "Felicis" gives "Felici" and "Felicem"; "Adalberti" gives
    // "Adalberto" and "Adalbertum". A genitive in "i" equal to its nominative, or any other
    // ending, returns the nominative unchanged.
    if (gen.endsWith(u"ae")) return dative ? gen : gen.left(gen.size() - 2) + QStringLiteral("am");
    if (gen.endsWith(u"is") && !(gen == nom && !nom.endsWith(u"is")))
        return gen.left(gen.size() - 2) + (dative ? QStringLiteral("i") : QStringLiteral("em"));
    if (gen.endsWith(u"i") && gen != nom)
        return gen.left(gen.size() - 1) + (dative ? QStringLiteral("o") : QStringLiteral("um"));
    return nom;
}

// Words are paired by position, so a genitive with a different number of words than the nominative
// yields the nominative unchanged.
QString FromGenitiveWords(const QString& nom, const QString& gen, bool dative) {
    const QStringList n = nom.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList g = gen.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (n.size() != g.size()) return nom;
    QStringList out;
    for (int i = 0; i < n.size(); ++i)
        out.append(FromGenitive(n[i], g[i], dative));
    return out.join(QLatin1Char(' '));
}

// An empty wanted sex, or a group without a sex, fits either sex.
bool SexFits(const QString& wanted, const NameGroup& g) {
    return wanted.isEmpty() || g.sex.isEmpty() || g.sex == wanted;
}

// Splits a table field at commas and drops blank pieces: "Jan, ,Janek" gives two forms.
QStringList SplitList(const QString& field) {
    QStringList out;
    for (const QString& piece : field.split(QLatin1Char(','))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// An entry "Adalbertus" derives its genitive, while "Name/Gen" gives the genitive explicitly and
// "Name/=" adds the nominative alone. Because AddFormToGroup skips a form of the same text and
// language, a genitive equal to the nominative is not added twice, and its note is merged into the
// nominative's instead. A dative equal to the genitive, such as "Mariae", is likewise dropped, so
// that form keeps only the genitive note.
void AddLatin(NameGroup& g, const QString& written) {
    const int slash = int(written.indexOf(QLatin1Char('/')));
    const QString nom = (slash < 0 ? written : written.left(slash)).trimmed();
    const QString given = slash < 0 ? QString() : written.mid(slash + 1).trimmed();
    AddFormToGroup(g, {nom, QStringLiteral("la"), kLatinNominative});
    if (given == u"=") return; // not declined
    const QString gen = given.isEmpty() ? LatinGenitive(nom) : given;
    if (gen == nom) {
        // Hedwigis, Apollinaris: the nominative is the genitive too.
        for (NameForm& f : g.forms)
            if (f.text == nom && f.lang == u"la")
                f.note = kLatinNominative + QStringLiteral(", ") + kLatinGenitive;
    }
    AddFormToGroup(g, {gen, QStringLiteral("la"), kLatinGenitive});
    AddFormToGroup(g, {LatinDative(nom, gen), QStringLiteral("la"), kLatinDative});
    AddFormToGroup(g, {LatinAccusative(nom, gen), QStringLiteral("la"), kLatinAccusative});
}

// A leading "~" adds the rest as written with no note. Otherwise four spellings are added: the old
// Cyrillic, the modern, and the Latin-letter forms of both. Duplicates collapse, so "Войцехъ"
// yields "Войцехъ", "Войцех" and a single "Wojciech".
void AddRussian(NameGroup& g, const QString& written) {
    if (written.startsWith(QLatin1Char('~'))) {
        AddFormToGroup(g, {written.mid(1).trimmed(), QStringLiteral("ru"), QString()});
        return;
    }
    const QString modern = ModernCyrillic(written);
    AddFormToGroup(g, {written, QStringLiteral("ru"), kCyrillic});
    AddFormToGroup(g, {modern, QStringLiteral("ru"), kCyrillic});
    AddFormToGroup(g, {CyrillicToLatin(written), QStringLiteral("ru"), QString()});
    AddFormToGroup(g, {CyrillicToLatin(modern), QStringLiteral("ru"), QString()});
}

} // namespace

// The first Polish form, or empty when the group has none. MergeNameGroups and the index hints
// rely on this value.
QString NameGroup::PolishForm() const {
    for (const NameForm& f : forms)
        if (f.lang == u"pl") return f.text;
    return QString();
}

// The fast path returns the lower-case text when it holds none of the old letters. Folding goes
// further than ModernCyrillic, also taking "ё", "ї" and "ѵ" to their modern letters, so that
// "Іосифъ" and "иосиф" both give "иосиф".
QString FoldNameKey(QStringView text) {
    QString lower = text.toString().toLower();
    // Most forms are written in Latin letters or the modern Cyrillic: nothing more to do.
    const bool old = std::any_of(lower.cbegin(), lower.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x0456 || u == 0x0457 || u == 0x0475 || u == 0x0463 || u == 0x0451 || u == 0x0473 ||
               u == 0x044A;
    });
    if (!old) return lower;
    QString out;
    out.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        switch (c.unicode()) {
        case 0x0456: // і
        case 0x0457: // ї
        case 0x0475: // ѵ
            out += QChar(0x0438);
            break;
        case 0x0463: // ѣ
        case 0x0451: // ё
            out += QChar(0x0435);
            break;
        case 0x0473: // ѳ
            out += QChar(0x0444);
            break;
        case 0x044A: // ъ: dropped at the end of a word, where the old spelling wrote it
            // A hard sign followed by a letter stands inside a word and is kept; at the end of a
            // word it is dropped.
            if (i + 1 < lower.size() && lower.at(i + 1).isLetter()) out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString LatinGenitive(const QString& nominative) {
    return PerWord(nominative, GenitiveOfWord);
}

QString LatinDative(const QString& nominative, const QString& genitive) {
    return FromGenitiveWords(nominative, genitive, true);
}

QString LatinAccusative(const QString& nominative, const QString& genitive) {
    return FromGenitiveWords(nominative, genitive, false);
}

// True as soon as any character lies in the Unicode Cyrillic block, so a mixed text counts as
// Cyrillic.
bool IsCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    return false;
}

// Unlike FoldNameKey, this keeps the case and handles the capitals of "і", "ѣ" and "ѳ". A hard
// sign is kept only before a letter, so "Іосифъ" becomes "Иосиф".
QString ModernCyrillic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case 0x0456:
            out += QChar(0x0438);
            break; // і
        case 0x0406:
            out += QChar(0x0418);
            break; // І
        case 0x0463:
            out += QChar(0x0435);
            break; // ѣ
        case 0x0462:
            out += QChar(0x0415);
            break; // Ѣ
        case 0x0473:
            out += QChar(0x0444);
            break; // ѳ
        case 0x0472:
            out += QChar(0x0424);
            break;   // Ѳ
        case 0x044A: // ъ
            if (i + 1 < text.size() && text.at(i + 1).isLetter()) out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Works on a lower-case copy and restores capitals from the original text. "Иосифъ" becomes
// "Iosif". In "Войцехъ", "е" after "ц" loses its "i", "х" gives "ch" and the final "ъ" gives
// nothing, which yields "Wojciech".
QString CyrillicToLatin(const QString& text) {
    static const QString vowels = QStringLiteral("аеёиіоуыэюяѣ");
    static const QString hushing = QStringLiteral("жшчщц");
    static const QString softening = QStringLiteral("еёюяиіьѣ");
    static const QHash<QChar, QString> plain = [] {
        QHash<QChar, QString> h;
        // The two lists are parallel, with 26 letters and 26 outputs, and the loop stops at the
        // string's terminating zero. Letters missing from the table pass through unchanged through
        // plain.value.
        const char16_t* from = u"бвгджзкмнпрстфѳхцчшщйыэаоу";
        const char* to[] = {"b", "w", "g",  "d", "ż",  "z",  "k",    "m", "n", "p", "r", "s", "t",
                            "f", "f", "ch", "c", "cz", "sz", "szcz", "j", "y", "e", "a", "o", "u"};
        for (int i = 0; from[i]; ++i)
            h.insert(QChar(from[i]), QString::fromUtf8(to[i]));
        return h;
    }();
    const QString lower = text.toLower();
    QString out;
    bool capitalNext = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        const QChar p = i > 0 ? lower.at(i - 1) : QChar();
        const QChar n = i + 1 < lower.size() ? lower.at(i + 1) : QChar();
        const bool wordStart = !p.isLetter();
        const bool capital = text.at(i) != c;
        QString t;
        // An iotated vowel takes "j" at a word start or after a vowel or sign, stands bare after
        // "л" or a hushing letter, and takes "i" elsewhere ("Мария" gives "Marija").
        const auto iotated = [&](const char* v) {
            const QString vs = QString::fromLatin1(v);
            if (wordStart || vowels.contains(p) || p == u'ъ' || p == u'ь') return QStringLiteral("j") + vs;
            if (p == u'л' || hushing.contains(p)) return vs;
            return QStringLiteral("i") + vs;
        };
        switch (c.unicode()) {
        case u'е':
        case u'ѣ':
            t = iotated("e");
            break;
        case u'ё':
            t = iotated("o");
            break;
        case u'ю':
            t = iotated("u");
            break;
        case u'я':
            t = iotated("a");
            break;
        case u'и':
        case u'і':
            t = (p == u'ж' || p == u'ш' || p == u'ц') ? QStringLiteral("y") : QStringLiteral("i");
            break;
        case u'л':
            // "л" is a soft "l" before a softening letter and "ł" otherwise ("Павел" gives
            // "Paweł").
            t = softening.contains(n) ? QStringLiteral("l") : QStringLiteral("ł");
            break;
        case u'ь':
        case u'ъ':
            break;
        default:
            t = plain.value(c, QString(c));
        }
        // A capital that produces no letters, such as a capital hard sign, passes its capital to
        // the next letter that produces output.
        if ((capital || capitalNext) && !t.isEmpty()) {
            t[0] = t[0].toUpper();
            capitalNext = false;
        } else if (capital) {
            capitalNext = true;
        }
        out += t;
    }
    return out;
}

// Blank text is never added. Sameness is judged on text and language only, so when two forms
// differ only in note, the first one's note stays.
void AddFormToGroup(NameGroup& g, const NameForm& f) {
    if (f.text.trimmed().isEmpty()) return;
    for (const NameForm& have : g.forms)
        if (have.text == f.text && have.lang == f.lang) return;
    g.forms.append(f);
}

// Groups meet on the key sex + TAB + Polish form. An extra group with no Polish form is always
// appended, and a new extra group is registered so that a later extra group of the same key joins
// it. For example, an extra "m" group "Wojciech" holding "la:Adalbertus" adds that form to the
// built-in Wojciech.
QList<NameGroup> MergeNameGroups(QList<NameGroup> base, const QList<NameGroup>& extra) {
    QHash<QString, int> byName;
    for (int i = 0; i < base.size(); ++i)
        byName.insert(base[i].sex + QLatin1Char('\t') + base[i].PolishForm(), i);
    for (const NameGroup& g : extra) {
        const QString polish = g.PolishForm();
        const auto it =
            polish.isEmpty() ? byName.cend() : byName.constFind(g.sex + QLatin1Char('\t') + polish);
        if (it == byName.cend()) {
            if (!polish.isEmpty()) byName.insert(g.sex + QLatin1Char('\t') + polish, int(base.size()));
            base.append(g);
            continue;
        }
        for (const NameForm& f : g.forms)
            AddFormToGroup(base[*it], f);
    }
    return base;
}

// The line starts with ";" but not with the group prefix, so LoadDictionariesFromFile skips it as
// a comment.
QString NameGroupSectionComment() {
    return QStringLiteral("; Grupy imion użytkownika: \";=\", płeć, potem język:forma (pl, la, de, ru)");
}

// A group with no sex is written with sex "*", which NormalizeSex reads back as empty: ";=", TAB,
// "m", TAB, "pl:Wojciech", TAB, "la:Adalbertus". Notes are not written, and blank forms are left
// out.
QString NameGroupLine(const NameGroup& g) {
    // A tab or a line break inside a form would split the line; they become spaces.
    const auto clean = [](QString t) {
        for (QChar& c : t)
            if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        return t.trimmed();
    };
    QString line = QLatin1String(kNameGroupLinePrefix) + QLatin1Char('\t') +
                   (g.sex.isEmpty() ? QStringLiteral("*") : g.sex);
    for (const NameForm& f : g.forms) {
        const QString t = clean(f.text);
        if (!t.isEmpty()) line += QLatin1Char('\t') + f.lang + QLatin1Char(':') + t;
    }
    return line;
}

std::optional<NameGroup> ParseNameGroupLine(const QString& line) {
    if (!line.startsWith(QLatin1String(kNameGroupLinePrefix))) return std::nullopt;
    // Skipping the two prefix characters leaves an empty field 0 before the first TAB, so field 1
    // is the sex and the forms start at field 2.
    const QStringList f = line.mid(2).split(QLatin1Char('\t'));
    NameGroup g;
    g.sex = NormalizeSex(f.value(1));
    for (int i = 2; i < f.size(); ++i) {
        // The first colon splits the field, so a form may itself contain colons. The language
        // passes through NormalizeLang, so "polski:Jan" is accepted too, and an unknown language
        // drops the form.
        const int colon = int(f[i].indexOf(QLatin1Char(':')));
        if (colon < 0) continue;
        const QString lang = NormalizeLang(f[i].left(colon));
        const QString text = f[i].mid(colon + 1).trimmed();
        if (lang.isEmpty() || text.isEmpty()) continue;
        // The Cyrillic note is the only note rebuilt on reading, so Latin forms read back from the
        // file have none.
        AddFormToGroup(g, {text, lang, lang == u"ru" && IsCyrillic(text) ? kCyrillic : QString()});
    }
    if (g.forms.isEmpty()) return std::nullopt;
    return g;
}

// Each line reads "sex|Polish|Latin|German|Russian", with comma lists in the fields; lines with
// fewer than five fields or starting with "#" are skipped. Each group is merged in at once, so two
// lines of the same sex and Polish form become one group.
QList<NameGroup> ParseNameGroupTable(const QString& text) {
    QList<NameGroup> groups;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 5) continue;
        NameGroup g;
        g.sex = NormalizeSex(f[0]);
        for (const QString& t : SplitList(f[1]))
            AddFormToGroup(g, {t, QStringLiteral("pl"), QString()});
        for (const QString& t : SplitList(f[2]))
            AddLatin(g, t);
        for (const QString& t : SplitList(f[3]))
            AddFormToGroup(g, {t, QStringLiteral("de"), QString()});
        for (const QString& t : SplitList(f[4]))
            AddRussian(g, t);
        if (!g.forms.isEmpty()) groups = MergeNameGroups(std::move(groups), {g});
    }
    return groups;
}

// The static is initialized once. A missing resource is logged and leaves the built-in groups
// empty for the rest of the run.
const QList<NameGroup>& BuiltInNameGroups() {
    static const QList<NameGroup> groups = [] {
        InitNameGroupResource();
        QFile f(QStringLiteral(":/dict/name_groups.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            LogWrite(QStringLiteral("BuiltInNameGroups error: ") + f.errorString());
            return QList<NameGroup>();
        }
        return ParseNameGroupTable(QString::fromUtf8(f.readAll()));
    }();
    return groups;
}

// Key ids are handed out in the order keys are first seen, and formKeys_ keeps one id for each
// form, so it stays parallel to the forms. This is why the id is appended before the empty-key
// skip. Each form goes into the bucket of its first letter and, when the key has at least two
// letters, into the bucket of its first two. A one- or two-letter prefix therefore finds its
// bucket whole, and a longer one only needs checking inside its two-letter bucket.
NameGroupIndex::NameGroupIndex(QList<NameGroup> groups) : groups_(std::move(groups)) {
    for (int g = 0; g < groups_.size(); ++g) {
        QList<int> keys;
        for (int f = 0; f < groups_[g].forms.size(); ++f) {
            const QString key = FoldNameKey(groups_[g].forms[f].text);
            auto it = keyIds_.constFind(key);
            if (it == keyIds_.cend()) {
                it = keyIds_.insert(key, int(keyTexts_.size()));
                keyTexts_.append(key);
                groupsOfKey_.append(QList<int>());
            }
            if (!groupsOfKey_[*it].contains(g)) groupsOfKey_[*it].append(g);
            keys.append(*it);
            // A one-letter key lies under its letter only; longer ones under their first two.
            if (key.isEmpty()) continue;
            byStart_[StartCode(QStringView(key).left(1))].append({g, f});
            if (key.size() >= 2) byStart_[StartCode(key)].append({g, f});
        }
        formKeys_.append(keys);
    }
    // Hints are built for each sex slot: slot 0 takes every group, and slots 1 and 2 skip groups
    // of the other sex but keep groups without one. A key in the groups Wojciech and Albert gets
    // "Wojciech / Albert".
    const QString sexes[3] = {QString(), QStringLiteral("m"), QStringLiteral("k")};
    for (int slot = 0; slot < 3; ++slot) {
        hints_[slot].reserve(keyTexts_.size());
        for (const QList<int>& ids : groupsOfKey_) {
            QStringList names;
            for (int g : ids) {
                const NameGroup& grp = groups_[g];
                if (!sexes[slot].isEmpty() && !grp.sex.isEmpty() && grp.sex != sexes[slot]) continue;
                const QString p = grp.PolishForm();
                if (!p.isEmpty() && !names.contains(p)) names.append(p);
            }
            hints_[slot].append(names.join(QStringLiteral(" / ")));
        }
    }
}

// Any sex other than "m" or "k", including empty, maps to slot 0.
int NameGroupIndex::SexSlot(const QString& sex) {
    if (sex == u"m") return 1;
    if (sex == u"k") return 2;
    return 0;
}

QList<int> NameGroupIndex::GroupsOf(const QString& form, const QString& sex) const {
    // The form is trimmed and folded before the search, so case and old spellings do not matter.
    // An unknown form gives an empty list.
    const auto it = keyIds_.constFind(FoldNameKey(form.trimmed()));
    if (it == keyIds_.cend()) return {};
    QList<int> out;
    for (int g : groupsOfKey_[*it])
        if (SexFits(sex, groups_[g])) out.append(g);
    return out;
}

QString NameGroupIndex::PolishFormsOf(const QString& form, const QString& sex) const {
    const auto it = keyIds_.constFind(FoldNameKey(form.trimmed()));
    return it == keyIds_.cend() ? QString() : hints_[SexSlot(sex)][*it];
}

// No search is made, so the Hit must come from this same index.
const QString& NameGroupIndex::PolishFormsAt(const Hit& h, const QString& sex) const {
    return hints_[SexSlot(sex)][formKeys_[h.group][h.form]];
}

// With no user groups, one built-in index, built on first use, is shared. Otherwise a cache of one
// merged index is kept and rebuilt only when the user groups differ from the copy taken last time;
// the mutex guards these statics. Because a shared_ptr is returned, a caller may keep using an
// older index after a rebuild.
std::shared_ptr<const NameGroupIndex> NameGroupsOf(const DictStore& d) {
    static const auto builtIn = std::make_shared<const NameGroupIndex>(BuiltInNameGroups());
    if (d.UserNameGroups.isEmpty()) return builtIn;
    static std::mutex lock;
    static QList<NameGroup> lastUser;
    static std::shared_ptr<const NameGroupIndex> last;
    const std::lock_guard<std::mutex> guard(lock);
    if (!last || lastUser != d.UserNameGroups) {
        last = std::make_shared<const NameGroupIndex>(MergeNameGroups(BuiltInNameGroups(), d.UserNameGroups));
        lastUser = d.UserNameGroups;
    }
    return last;
}

QList<NameSuggestion> SuggestNames(const DictStore& d, const QString& text, int caret, const QString& sex,
                                   int limit) {
    // The caret is clamped into the text, and only the word between the last separator and the
    // caret is completed.
    const QStringView typed = QStringView(text).left(std::clamp(caret, 0, int(text.size())));
    const QStringView word = typed.mid(LastSeparator(typed));
    if (word.isEmpty()) return {};
    const auto index = NameGroupsOf(d);
    // The lines are chosen on the forms alone; only the few kept get their labels.
    QList<NameGroupIndex::Hit> first;
    QList<NameGroupIndex::Hit> rest;
    first.reserve(2 * limit);
    rest.reserve(limit);
    const QString& lang = d.CurrentDictLang;
    const auto textOf = [&](const NameGroupIndex::Hit& h) -> const NameForm& {
        return index->Groups()[h.group].forms[h.form];
    };
    // Forms matched alike ("Іосифъ", "Иосифъ") are offered once, in the spelling listed first.
    const auto listed = [&](const QList<NameGroupIndex::Hit>& list, int keyId) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const NameGroupIndex::Hit& h) { return index->KeyIdAt(h) == keyId; });
    };
    // Forms in the completion language, or every form when no language is set, fill `first`, and
    // the others fill `rest`, each up to `limit`. A form whose key id is already in either list is
    // skipped, and the walk stops once `first` is full.
    index->ForEachFormStartingWith(word, sex, [&](const NameGroupIndex::Hit& h) {
        const NameForm& f = textOf(h);
        const bool preferred = lang.isEmpty() || f.lang == lang;
        QList<NameGroupIndex::Hit>& into = preferred ? first : rest;
        const int keyId = index->KeyIdAt(h);
        if (into.size() < limit && !listed(first, keyId) && !listed(rest, keyId)) into.append(h);
        return first.size() < limit;
    });
    // Preferred lines come before the others, and the loop below cuts the joined list to `limit`.
    first.append(rest);
    QList<NameSuggestion> out;
    out.reserve(std::min(limit, int(first.size())));
    for (const NameGroupIndex::Hit& h : first) {
        if (out.size() >= limit) break;
        const NameForm& f = textOf(h);
        NameSuggestion s{f.text, f.lang, index->PolishFormsAt(h, sex), f.text};
        // A hint equal to the form means the form is itself the group's only Polish form, so the
        // line shows the form alone ("Woj" gives "Wojciech" with no arrow).
        if (s.hint == f.text) s.hint.clear();
        if (!s.hint.isEmpty()) s.label = f.text + QStringLiteral(" → ") + s.hint;
        out.append(s);
    }
    return out;
}

// The start comes from LastSeparatorPos, and the end runs past any non-separators after the caret.
// In "Jan Wojc x" with the caret after "Woj", inserting "Wojciech" replaces "Wojc" and gives "Jan
// Wojciech x" with the caret at 12.
QString InsertSuggestion(const QString& text, int caret, const QString& form, int* newCaret) {
    const int c = std::clamp(caret, 0, int(text.size()));
    const QString typed = text.left(c);
    const int start = LastSeparatorPos(typed);
    int end = c;
    while (end < text.size() && !IsNameSeparator(text.at(end)))
        ++end;
    if (newCaret) *newCaret = int(start + form.size());
    return text.left(start) + form + text.mid(end);
}

// Separators are copied through and each word between them is looked up, first for the given sex
// and then, if nothing is found, for either sex. A word that is itself a Polish form of one of its
// groups is kept, as is an unknown word. Any other word becomes its groups' Polish forms joined by
// " / ". "Joannes Adalbertus" gives "Joannes Adalbertus = Jan Wojciech", and an empty string is
// returned when no word changed.
QString PolishReading(const DictStore& d, const QString& text, const QString& sex) {
    const auto index = NameGroupsOf(d);
    QString reading;
    QString word;
    bool changed = false;
    const auto flush = [&] {
        if (word.isEmpty()) return;
        QList<int> groups = index->GroupsOf(word, sex);
        if (groups.isEmpty() && !sex.isEmpty()) groups = index->GroupsOf(word);
        bool polish = false;
        QStringList names;
        for (int g : groups) {
            const NameGroup& grp = index->Groups()[g];
            for (const NameForm& f : grp.forms)
                if (f.lang == u"pl" && FoldNameKey(f.text) == FoldNameKey(word)) polish = true;
            const QString p = grp.PolishForm();
            if (!p.isEmpty() && !names.contains(p)) names.append(p);
        }
        if (polish || names.isEmpty()) {
            reading += word;
        } else {
            reading += names.join(QStringLiteral(" / "));
            changed = true;
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (IsNameSeparator(c)) {
            flush();
            reading += c;
        } else {
            word += c;
        }
    }
    flush();
    if (!changed) return QString();
    return text.trimmed() + QStringLiteral(" = ") + reading.trimmed();
}

} // namespace mero
