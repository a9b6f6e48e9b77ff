/*
 * Keeps the word and name dictionaries used for completion. It loads the built-in word list and
 * the encoded built-in name list, and reads and writes "slownik.txt" with its [SLOWA] and [IMIONA]
 * sections and the user's name group lines. LoadDictionaries reads the language setting, then the
 * file, and falls back to the built-in lists for a table the file leaves empty.
 * DictionaryFileBytes writes the same format back, with "*" for an empty language or sex, which
 * NormalizeLang and NormalizeSex read back as empty. CompleteNameText and CompleteWordText
 * complete the word at the end of a box against the entries' lower-case keys, filtered by the
 * current language and the sex.
 */
#include "dict/modDict.h"

#include "dict/DictSettings.h"
#include "model/Base64Coder.h"
#include "model/TextTrim.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

// Q_INIT_RESOURCE declares a function in the scope it is used in, so it must stay outside the
// namespace. The resource lives in the core library; a static link keeps it only when named.
static void InitNamesResource() {
    Q_INIT_RESOURCE(names);
}

namespace mero {

namespace {

// A text of white space only (blanks, tabs, no-break spaces, line breaks): never an entry.
bool IsBlankText(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

namespace {

// Keys of the dictionary settings. kUnitLangSection holds one language for each unit, stored under
// the unit's key.
const QString kSettings = QStringLiteral("Settings");
const QString kDictLangKey = QStringLiteral("DictLang");
const QString kUnitLangSection = QStringLiteral("JednostkiJezyk");

// The same characters as IsNameSeparator in NameGroups.cpp. InsertSuggestion uses both functions,
// so changing only one of them shifts the word it replaces.
bool IsSeparator(QChar c) {
    switch (c.unicode()) {
    case ' ':
    case ',':
    case ';':
    case '/':
    case '(':
    case '\n':
    case '\r':
    case '\t':
        return true;
    default:
        return false;
    }
}

// The built-in name list is scrambled with the index file's byte steps: each line's bytes are
// multiplied by 2^3 (modulo 255, a product below 256 kept), Base64-coded and ended by CR LF, and
// the whole is complemented. Reading multiplies by 2^5, the inverse of 2^3 modulo 255.
// scripts/make_names_dat.py writes the list with the same constants.
constexpr int kNamesReadExponent = 5;
constexpr int kNamesWriteExponent = 3;
// Checks at compile time that the read and write multipliers undo each other modulo
// Base64Coder::kModulus, so changing only one of the exponents fails the build.
static_assert(((1 << kNamesReadExponent) * (1 << kNamesWriteExponent)) % Base64Coder::kModulus == 1);

// An empty wanted language, or an entry without one, is accepted.
bool LangAccepted(const QString& wanted, const DictEntry& e) {
    return wanted.isEmpty() || e.lang.isEmpty() || e.lang == wanted;
}

bool SexAccepted(const QString& wanted, const DictEntry& e) {
    return wanted.isEmpty() || e.sex.isEmpty() || e.sex == wanted;
}

// The word being typed: the text after the last separator, with the caret at the end.
struct TypedPart {
    QString head;
    QString part;
    QString key;
};

// A completion is offered only with the caret at the end of the text. A text ending in a separator
// leaves an empty key and gives nothing. "Jan Woj" gives head "Jan ", part "Woj" and key "woj".
std::optional<TypedPart> TypedPartOf(const QString& text, int caret) {
    if (caret < text.size()) return std::nullopt;
    const int p = LastSeparatorPos(text);
    TypedPart t{text.left(p), text.mid(p), QString()};
    t.key = t.part.toLower();
    if (t.key.isEmpty()) return std::nullopt;
    return t;
}

} // namespace

// Index 0 is the empty code, meaning any language, and the order matches LangLabels, which
// LangIndexFromCode and LangLabel rely on.
const QStringList& LangCodes() {
    static const QStringList codes = {QString(), QStringLiteral("pl"), QStringLiteral("la"),
                                      QStringLiteral("de"), QStringLiteral("ru")};
    return codes;
}

const QStringList& LangLabels() {
    static const QStringList labels = {QStringLiteral("dowolny"), QStringLiteral("polski"),
                                       QStringLiteral("łacina"), QStringLiteral("niemiecki"),
                                       QStringLiteral("rosyjski")};
    return labels;
}

// Accepts codes, Polish names with or without diacritics, and short forms. Anything else, "*"
// included, gives the empty code, meaning any language.
QString NormalizeLang(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"pl" || t == u"polski" || t == u"pol") return QStringLiteral("pl");
    if (t == u"la" || t == u"łacina" || t == u"lacina" || t == u"lat") return QStringLiteral("la");
    if (t == u"de" || t == u"niemiecki" || t == u"ger" || t == u"niem") return QStringLiteral("de");
    if (t == u"ru" || t == u"rosyjski" || t == u"ros" || t == u"rus") return QStringLiteral("ru");
    return QString();
}

// "f" is taken as female too. Anything unknown, "*" included, gives an empty sex, which
// SexAccepted treats as either.
QString NormalizeSex(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"m" || t == u"męskie" || t == u"meskie" || t == u"mężczyzna") return QStringLiteral("m");
    if (t == u"k" || t == u"f" || t == u"żeńskie" || t == u"zenskie" || t == u"kobieta")
        return QStringLiteral("k");
    return QString();
}

// An unknown code falls back to index 0, the label of any language.
QString LangLabel(const QString& code) {
    return LangLabels().at(LangIndexFromCode(code));
}

QString SexLabel(const QString& code) {
    if (code == u"m") return QStringLiteral("męskie");
    if (code == u"k") return QStringLiteral("żeńskie");
    return QStringLiteral("dowolna");
}

int LangIndexFromCode(const QString& code) {
    const int i = int(LangCodes().indexOf(code));
    return i < 0 ? 0 : i;
}

// An index out of range gives the empty code, not an error.
QString LangCodeFromIndex(int index) {
    if (index < 0 || index >= kDictLangCount) return QString();
    return LangCodes().at(index);
}

QString DictFilePath() {
    return QDir::currentPath() + QStringLiteral("/slownik.txt");
}

// The key is the trimmed text in lower case. Entries are appended without a duplicate check, and
// the completers use the first match in list order.
void AddWordEntry(DictStore& d, const QString& text, const QString& lang) {
    Guarded(QStringLiteral("modDict.AddWordEntry"), [&] {
        const QString t = TrimSpaces(text);
        // White space alone (a tab, a no-break space) is no word; the writer skips it alike.
        if (IsBlankText(t)) return;
        d.WordDict.append(DictEntry{t, t.toLower(), QString(), NormalizeLang(lang)});
    });
}

void AddNameEntry(DictStore& d, const QString& text, const QString& sex, const QString& lang) {
    Guarded(QStringLiteral("modDict.AddNameEntry"), [&] {
        const QString t = TrimSpaces(text);
        if (IsBlankText(t)) return;
        d.NameDict.append(DictEntry{t, t.toLower(), NormalizeSex(sex), NormalizeLang(lang)});
    });
}

void ClearWords(DictStore& d) {
    Guarded(QStringLiteral("modDict.ClearWords"), [&] { d.WordDict.clear(); });
}

void ClearNames(DictStore& d) {
    Guarded(QStringLiteral("modDict.ClearNames"), [&] { d.NameDict.clear(); });
}

void LoadDefaultWords(DictStore& d) {
    Guarded(QStringLiteral("modDict.LoadDefaultWords"), [&] {
        // The built-in list never changes: it is turned into entries once, and every later load
        // shares that list (a copy is made only when one is edited).
        static const QList<DictEntry> builtIn = [] {
            DictStore words;
            for (const DefaultWord& w : DefaultWords())
                AddWordEntry(words, QString::fromUtf8(w.text), QString::fromLatin1(w.lang));
            return words.WordDict;
        }();
        d.WordDict = builtIn;
    });
}

// Undoes ScrambleNames. The whole text is complemented, split at CR LF, and each non-blank piece
// is Base64-decoded, multiplied back and decoded from the ANSI code page.
QStringList UnscrambleNames(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(Base64Coder::ComplementBytes(bytes));
    QStringList lines;
    for (const QString& piece : text.split(QStringLiteral("\r\n"))) {
        if (piece.trimmed().isEmpty()) continue;
        lines.append(FromAnsi(Base64Coder::MulBytes(Base64Coder::Base64Decode(piece), kNamesReadExponent)));
    }
    return lines;
}

// Each line is ANSI-encoded, multiplied, Base64-coded and ended with CR LF, and then the whole
// buffer is complemented.
QByteArray ScrambleNames(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += Base64Coder::Base64Encode(Base64Coder::MulBytes(ToAnsi(line), kNamesWriteExponent));
        out += "\r\n";
    }
    return Base64Coder::ComplementBytes(out);
}

// Whether the resource exists is checked once per run, which decides for good between the shared
// built-in list and a fresh read each time.
void LoadDefaultNames(DictStore& d) {
    InitNamesResource();
    const QString resource = QString::fromLatin1(kDefaultNamesResource);
    // The names built into the program are unscrambled once and shared by every later load. A
    // program without them reads names.dat of the current folder each time, since that file may
    // change while it runs.
    static const bool builtInPresent = QFile::exists(resource);
    if (!builtInPresent) {
        LoadDefaultNamesFrom(d, resource);
        return;
    }
    static const QList<DictEntry> builtIn = [&] {
        DictStore names;
        LoadDefaultNamesFrom(names, resource);
        return names.NameDict;
    }();
    d.NameDict = builtIn;
}

// The names are cleared first, so a failed read leaves the table empty or holding only the lines
// read before the failure. The resource is tried first and the names file of the current folder
// only when the resource gives no bytes. A missing file leaves no names, and an unreadable one
// raises error 75, which is logged. Each line holds the text, sex and language separated by TABs.
void LoadDefaultNamesFrom(DictStore& d, const QString& resourcePath) {
    ClearNames(d);
    try {
        QByteArray bytes;
        {
            QFile res(resourcePath);
            if (res.open(QIODevice::ReadOnly)) bytes = res.readAll();
        }
        // Trailing zero bytes are cut, so a resource of zero bytes alone counts as empty and the
        // file is tried instead.
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        if (bytes.isEmpty()) {
            QFile f(QString::fromLatin1(kDefaultNamesFile));
            if (!f.exists()) return;
            if (!f.open(QIODevice::ReadOnly))
                throw MeroError(75, QStringLiteral("Błąd dostępu do ścieżki/pliku: ") + f.errorString());
            bytes = f.readAll();
        }
        // Line by line, so that a damaged line keeps the names before it.
        const QString text = QString::fromLatin1(Base64Coder::ComplementBytes(bytes));
        for (const QString& piece : text.split(QStringLiteral("\r\n"))) {
            if (piece.trimmed().isEmpty()) continue;
            const QStringList f =
                FromAnsi(Base64Coder::MulBytes(Base64Coder::Base64Decode(piece), kNamesReadExponent))
                    .split(QLatin1Char('\t'));
            AddNameEntry(d, f.value(0), f.value(1), f.value(2));
        }
    } catch (...) {
        // What was read so far stays; a list that gave nothing leaves the table empty.
        const MeroError e = CurrentError();
        LogWrite(QStringLiteral("LoadDefaultNames error: ") + QString::number(e.number) +
                 QStringLiteral(" (") + e.description + QStringLiteral(")"));
    }
}

// Runs both default loads on a store that is thrown away, so that the static built-in lists are
// built ahead of their first real use.
void PrepareDefaultDictionaries() {
    DictStore d;
    LoadDefaultWords(d);
    LoadDefaultNames(d);
}

// The language setting is read first. The file is used only when it exists and
// LoadDictionariesFromFile returns true; otherwise both built-in lists are loaded.
void LoadDictionaries(DictStore& d) {
    Guarded(QStringLiteral("modDict.LoadDictionaries"), [&] {
        d.CurrentDictLang = NormalizeLang(ReadDictSetting(kSettings, kDictLangKey, QString()));
        const QString path = DictFilePath();
        if (QFile::exists(path) && LoadDictionariesFromFile(d, path)) return;
        LoadDefaultWords(d);
        LoadDefaultNames(d);
    });
}

// Failing to open the file raises error 53 and a read error raises 57; both are logged and give
// false. The tables are cleared only after the text has been decoded and found non-blank, so a
// failure before that point leaves them as they were.
bool LoadDictionariesFromFile(DictStore& d, const QString& path) {
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw MeroError(53, QStringLiteral("Nie można otworzyć pliku ") + path + QStringLiteral(": ") +
                                    f.errorString());
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) throw MeroError(57, f.errorString());
        // A byte-order mark left by a text editor is dropped by the decoder.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(bytes);
        // A file of white space alone gives false, and LoadDictionaries then loads the built-in
        // lists.
        if (text.trimmed().isEmpty()) return false;

        ClearWords(d);
        ClearNames(d);
        d.UserNameGroups.clear();
        // CR LF and lone CR both become LF, so files from any platform split into the same lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

        enum class Section { None, Words, Names, Other };
        Section section = Section::None;
        bool wordsSeen = false;
        bool namesSeen = false;
        for (const QString& raw : text.split(QLatin1Char('\n'))) {
            const QString line = TrimSpaces(raw);
            // The user's name groups hide behind the comment mark, so that readers without
            // groups skip them instead of taking them for words.
            if (auto group = ParseNameGroupLine(line)) {
                d.UserNameGroups.append(*group);
                continue;
            }
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
                continue;
            // The header name is upper-cased, so "[imiona]" and "[Słowa]" are recognised too. Any
            // other header opens a section whose lines are read as words.
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
                const QString name = line.mid(1, line.size() - 2).toUpper();
                if (name == u"SLOWA" || name == u"SŁOWA") {
                    section = Section::Words;
                    wordsSeen = true;
                } else if (name == u"IMIONA") {
                    section = Section::Names;
                    namesSeen = true;
                } else {
                    section = Section::Other;
                }
                continue;
            }
            // Missing fields come back as empty through value(). Lines before any header, or in an
            // unknown section, are read as words and mark words as seen.
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (section == Section::Names) {
                AddNameEntry(d, fields.value(0), fields.value(1), fields.value(2));
            } else {
                AddWordEntry(d, fields.value(0), fields.value(1));
                wordsSeen = true;
            }
        }
        // A table the file never opened, or opened but left empty, gets its built-in list; a
        // "[SLOWA]" header with no lines under it still gives the default words.
        if (!wordsSeen || d.WordCount() == 0) LoadDefaultWords(d);
        if (!namesSeen || d.NameCount() == 0) LoadDefaultNames(d);
        return true;
    } catch (...) {
        LogWrite(QStringLiteral("LoadDictionariesFromFile error: ") + CurrentError().description);
        return false;
    }
}

// Writes a comment header, then [SLOWA] as text TAB language and [IMIONA] as text TAB sex TAB
// language, with "*" for empty values. Blank entries are skipped. The user's groups follow the
// names only when there are some. Lines end with CR LF, the last included, and the text is encoded
// as UTF-8 without a byte-order mark.
QByteArray DictionaryFileBytes(const DictStore& d) {
    const auto star = [](const QString& code) { return code.isEmpty() ? QStringLiteral("*") : code; };
    QStringList lines = {
        QStringLiteral("# Słownik autouzupełniania MERO 2.0 (kodowanie UTF-8)"),
        QStringLiteral("# Języki: * (dowolny), pl (polski), la (łacina), de (niemiecki), ru (rosyjski)"),
        QStringLiteral("# Płeć (dla imion): m (męskie), k (żeńskie), * (dowolna)"),
        QString(),
        QStringLiteral("[SLOWA]"),
    };
    for (const DictEntry& w : d.WordDict) {
        if (IsBlankText(w.text)) continue;
        lines.append(w.text + QLatin1Char('\t') + star(w.lang));
    }
    lines.append(QString());
    lines.append(QStringLiteral("[IMIONA]"));
    for (const DictEntry& n : d.NameDict) {
        if (IsBlankText(n.text)) continue;
        lines.append(n.text + QLatin1Char('\t') + star(n.sex) + QLatin1Char('\t') + star(n.lang));
    }
    // A dictionary without groups of its own is written as before.
    if (!d.UserNameGroups.isEmpty()) {
        lines.append(QString());
        lines.append(NameGroupSectionComment());
        for (const NameGroup& g : d.UserNameGroups)
            lines.append(NameGroupLine(g));
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool SaveDictionariesToFile(const DictStore& d, const QString& path) {
    try {
        // An empty path means DictFilePath.
        return SafeSaveBytes(path.isEmpty() ? DictFilePath() : path, DictionaryFileBytes(d));
    } catch (...) {
        LogWrite(QStringLiteral("SaveDictionariesToFile error: ") + CurrentError().description);
        return false;
    }
}

// The language is stored as the general setting and, when a unit key is given, also as that unit's
// language.
void SetDictLang(DictStore& d, const QString& lang, const QString& unitKey) {
    Guarded(QStringLiteral("modDict.SetDictLang"), [&] {
        d.CurrentDictLang = NormalizeLang(lang);
        WriteDictSetting(kSettings, kDictLangKey, d.CurrentDictLang);
        if (!unitKey.isEmpty()) WriteDictSetting(kUnitLangSection, unitKey, d.CurrentDictLang);
    });
}

void LoadUnitDictLang(DictStore& d, const QString& unitKey) {
    Guarded(QStringLiteral("modDict.LoadUnitDictLang"), [&] {
        if (unitKey.isEmpty()) return;
        // The "?" default tells a unit with no stored language, which leaves the current one, from
        // a stored empty value, which sets any language.
        const QString v = ReadDictSetting(kUnitLangSection, unitKey, QStringLiteral("?"));
        if (v != u"?") d.CurrentDictLang = NormalizeLang(v);
    });
}

int LastSeparatorPos(const QString& text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (IsSeparator(text.at(i))) return int(i + 1);
    return 0;
}

// Position 0 or less is a word start, a position past the end is not, and otherwise the character
// before pos must be a separator.
bool IsWordStart(const QString& text, int pos) {
    if (pos <= 0) return true;
    if (pos > text.size()) return false;
    return IsSeparator(text.at(pos - 1));
}

// Only the first letter is raised, and only when the typed text starts with a letter that has a
// separate lower case. Typing "Kra" against the entry "kraków" gives "Kraków", while a lower-case
// start keeps the stored text.
QString MatchInitialCase(const QString& display, const QString& typed) {
    if (typed.isEmpty() || display.isEmpty()) return display;
    const QChar c = typed.at(0);
    if (c.toUpper() == c && c.toLower() != c) return display.left(1).toUpper() + display.mid(1);
    return display;
}

std::optional<Completion> CompleteNameText(const DictStore& d, const QString& text, int caret,
                                           const QString& sex) {
    // No completion is offered when the typed word already equals an accepted entry, ignoring
    // case. Otherwise the first longer entry in list order whose key starts with the word wins.
    // Its stored text replaces the typed word, the caret stays after the typed length, and the
    // rest is the selection. "Jan Woj" with the entry "Wojciech" gives "Jan Wojciech", caret 7 and
    // length 5.
    if (d.NameDict.isEmpty()) return std::nullopt;
    const auto typed = TypedPartOf(text, caret);
    if (!typed) return std::nullopt;
    const QString& key = typed->key;
    const QString& lang = d.CurrentDictLang;
    for (const DictEntry& e : d.NameDict)
        if (e.key == key && SexAccepted(sex, e) && LangAccepted(lang, e)) return std::nullopt;
    for (const DictEntry& e : d.NameDict) {
        if (e.text.size() <= key.size() || !e.key.startsWith(key)) continue;
        if (!SexAccepted(sex, e) || !LangAccepted(lang, e)) continue;
        const int caretPos = int(typed->head.size() + key.size());
        return Completion{typed->head + e.text, caretPos, int(e.text.size() - key.size())};
    }
    return std::nullopt;
}

std::optional<Completion> CompleteWordText(const DictStore& d, const QString& text, int caret) {
    if (d.WordDict.isEmpty()) return std::nullopt;
    const auto typed = TypedPartOf(text, caret);
    if (!typed) return std::nullopt;
    const QString& key = typed->key;
    const QString& lang = d.CurrentDictLang;
    for (const DictEntry& e : d.WordDict)
        if (e.key == key && LangAccepted(lang, e)) return std::nullopt;
    const int n = int(text.size());
    for (const DictEntry& e : d.WordDict) {
        if (!LangAccepted(lang, e)) continue;
        if (e.text.size() <= key.size()) continue;
        // Entries without a space complete the word alone, as names do, but follow the case of the
        // typed first letter.
        if (!e.key.contains(QLatin1Char(' '))) {
            if (!e.key.startsWith(key)) continue;
            const QString completion = MatchInitialCase(e.text, typed->part);
            const int caretPos = int(typed->head.size() + key.size());
            return Completion{typed->head + completion, caretPos, int(completion.size() - key.size())};
        }
        // A phrase may cover the last few typed words: the longest typed tail that starts a word
        // and begins the phrase wins.
        for (int len = n; len >= key.size(); --len) {
            // A tail as long as the phrase or longer leaves nothing to complete.
            if (len >= e.text.size()) continue;
            if (!IsWordStart(text, n - len)) continue;
            const QString tail = text.right(len);
            if (tail.toLower() != e.key.left(len)) continue;
            const QString completion = MatchInitialCase(e.text, tail);
            return Completion{text.left(n - len) + completion, n, int(completion.size() - len)};
        }
    }
    return std::nullopt;
}

} // namespace mero
