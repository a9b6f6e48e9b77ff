#pragma once

#include "dict/modDict.h"

#include <QList>
#include <QString>

namespace mero {

// The steps of the dictionary editor on its copy of one table (words or names). The window
// shows what these give and keeps nothing of its own but the selection.

// The filters over the list. lang: "" = every language, "*" = entries without a language, else
// a code. sex (names only): "" = every sex, "*" = entries without a sex, else "m" or "k".
struct DictListFilter {
    QString text; // as typed; trimmed and lower-cased before use
    QString lang;
    QString sex;
};

// The filter lists of the editor by index: "Wszystkie", then the language or sex labels.
QString LangFilterFromIndex(int index); // 0 "", 1 "*", 2.. the codes "pl", "la", "de", "ru"
QString SexFilterFromIndex(int index);  // 0 "", 1 "m", 2 "k", 3 "*"
// The edit area's sex list: "męskie", "żeńskie", "dowolna".
QString SexCodeFromEditIndex(int index);
int EditIndexFromSexCode(const QString& code);

// One line of the list: what it shows and the index of its entry in the copy.
struct DictListLine {
    QString text; // display text, TAB, language label (names: TAB, sex label)
    int index = -1;
    bool operator==(const DictListLine&) const = default;
};

// The lines of the entries that pass the filters, in table order.
QList<DictListLine> FilterDictEntries(const QList<DictEntry>& copy, bool names, const DictListFilter& filter);
// "205 poz." when every entry is shown, else "2 z 205".
QString DictCountText(int shown, int total);

// What was typed for a word or a name, as it is stored: a TAB or a line break would split the
// entry's line in the dictionary file, so they become spaces; spaces at both ends go.
QString CleanDictWord(const QString& typed);
// Why a cleaned word cannot be kept in the dictionary file, or "" when it can. Every reader of
// "slownik.txt" skips a line that begins with "#" or ";" (a comment) and takes a line in square
// brackets for a section header, so such an entry would be gone after the next start. They are
// refused rather than escaped: an escape would show as part of the word to every older reader.
QString DictWordRefusal(const QString& word);

// Swaps two entries (all four fields).
void SwapDictEntries(QList<DictEntry>& copy, int a, int b);
// Removes the entry shown on `line` of `lines`; gives the copy index of the entry to select
// afterwards (the next line's, else the previous line's, -1 when none is left).
int RemoveShownEntry(QList<DictEntry>& copy, const QList<DictListLine>& lines, int line);
// Adds a word (sex ignored in words mode) unless an entry with the same key and language is
// there already: that one then takes the typed spelling (names: and the sex). Gives the index
// of the entry added or changed. `word` must be cleaned and non-empty.
int AddDictEntry(QList<DictEntry>& copy, bool names, const QString& word, const QString& lang,
                 const QString& sex);
// Overwrites the entry's text, key, language and (names) sex; no duplicate check.
void ChangeDictEntry(QList<DictEntry>& copy, int index, bool names, const QString& word, const QString& lang,
                     const QString& sex);

} // namespace mero
