#pragma once

#include "dict/NameGroups.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mero {

// One entry of the name or word dictionary.
struct DictEntry {
    QString text; // as inserted: trimmed of spaces, never empty
    QString key;  // text in lower case, what typing is matched against
    QString sex;  // "m", "k" or "" (any); always "" for words
    QString lang; // "pl", "la", "de", "ru" or "" (any)
    bool operator==(const DictEntry&) const = default;
};

// Both completion tables and the completion language. Table order is priority: where several
// entries fit, the first one wins; duplicates are kept. Owned by the main window for the run.
struct DictStore {
    QList<DictEntry> NameDict;
    QList<DictEntry> WordDict;
    QString CurrentDictLang; // "" = any language
    // The user's own name groups, kept in the dictionary file; the built-in groups are not here.
    QList<NameGroup> UserNameGroups;
    int NameCount() const { return int(NameDict.size()); }
    int WordCount() const { return int(WordDict.size()); }
};

// Language list of the form and the editor, by list index: codes and labels.
inline constexpr int kDictLangCount = 5;
const QStringList& LangCodes();  // "", "pl", "la", "de", "ru"
const QStringList& LangLabels(); // "dowolny", "polski", "łacina", "niemiecki", "rosyjski"

QString NormalizeLang(const QString& text);
QString NormalizeSex(const QString& text);
QString LangLabel(const QString& code);
QString SexLabel(const QString& code);
int LangIndexFromCode(const QString& code);
QString LangCodeFromIndex(int index);

// "slownik.txt" in the program folder (the current directory).
QString DictFilePath();

void AddWordEntry(DictStore& d, const QString& text, const QString& lang);
void AddNameEntry(DictStore& d, const QString& text, const QString& sex, const QString& lang);
void ClearWords(DictStore& d);
void ClearNames(DictStore& d);

// The built-in words as (text, language) pairs, in priority order.
struct DefaultWord {
    const char* text;
    const char* lang;
};
const QList<DefaultWord>& DefaultWords();
void LoadDefaultWords(DictStore& d);
void LoadDefaultNames(DictStore& d);
// Turns the built-in word and name lists into entries now, on any thread, so that the first
// load only shares them (a load meanwhile waits for this one).
void PrepareDefaultDictionaries();
// LoadDefaultNames with another resource: when it cannot be read, "names.dat" of the current
// folder is used.
void LoadDefaultNamesFrom(DictStore& d, const QString& resourcePath);

// The scrambled name list: the resource inside the program, else "names.dat" in the current
// folder. Each non-blank line unscrambles to "name TAB sex TAB language" in the ANSI code page.
inline constexpr const char* kDefaultNamesResource = ":/dict/names.dat";
inline constexpr const char* kDefaultNamesFile = "names.dat";
// Unscrambles the list's bytes into its text lines; throws MeroError on damaged data.
QStringList UnscrambleNames(const QByteArray& bytes);
// The inverse, used by tests and to check the generator: lines to scrambled bytes.
QByteArray ScrambleNames(const QStringList& lines);

void LoadDictionaries(DictStore& d);
bool LoadDictionariesFromFile(DictStore& d, const QString& path);
// An empty path means DictFilePath().
bool SaveDictionariesToFile(const DictStore& d, const QString& path = QString());
// The file's bytes exactly as SaveDictionariesToFile writes them.
QByteArray DictionaryFileBytes(const DictStore& d);

// Changes the completion language and remembers it globally and, with a unit key, for the unit.
void SetDictLang(DictStore& d, const QString& lang, const QString& unitKey);
// Takes the language remembered for a unit, when there is one.
void LoadUnitDictLang(DictStore& d, const QString& unitKey);

// Completion of the word before the caret. A result says what the box must show: the whole
// text, the caret and the selected tail that typing on replaces.
struct Completion {
    QString text;
    int caret = 0;     // just after what was typed
    int selLength = 0; // the completed tail, from the caret on
    bool operator==(const Completion&) const = default;
};

// 1-based position of the last separator (space , ; / ( LF CR TAB) in text, 0 when none.
int LastSeparatorPos(const QString& text);
// True when position pos (0-based) of text begins a word: the start or just after a separator.
bool IsWordStart(const QString& text, int pos);
// display with its first letter upper-cased when typed begins with a capital letter.
QString MatchInitialCase(const QString& display, const QString& typed);

// sex: "m", "k" or "" for any. caret is 0-based; nothing happens unless it is at the end.
std::optional<Completion> CompleteNameText(const DictStore& d, const QString& text, int caret,
                                           const QString& sex);
std::optional<Completion> CompleteWordText(const DictStore& d, const QString& text, int caret);

} // namespace mero
