/*
 * Holds the dictionary editor's logic as free functions on its copy of one table. Filter list
 * indices become codes, the copy becomes filtered display lines, typed words are cleaned and
 * checked against the file format, and entries are added, changed, swapped or removed. Each
 * display line carries its entry's index in the copy, which is how removal and selection find
 * their way back to the entry.
 */
#include "dict/DictEditing.h"

#include "model/TextTrim.h"

#include <utility>

namespace mero {

namespace {

// Whether an entry's language or sex passes a filter: "" takes every value, "*" only the
// empty one, anything else that value.
bool PassesCodeFilter(const QString& filter, const QString& value) {
    // E.g. filter "*" passes an entry whose lang is "" and no other, while filter "la" passes only
    // "la".
    if (filter.isEmpty()) return true;
    if (filter == u"*") return value.isEmpty();
    return filter == value;
}

} // namespace

QString LangFilterFromIndex(int index) {
    if (index == 1) return QStringLiteral("*");
    // Index 2 up to kDictLangCount gives LangCodeFromIndex(index - 1); 0 and any out-of-range
    // index give "", which is no filter.
    if (index >= 2 && index < kDictLangCount + 1) return LangCodeFromIndex(index - 1);
    return QString();
}

QString SexFilterFromIndex(int index) {
    switch (index) {
    case 1:
        return QStringLiteral("m");
    case 2:
        return QStringLiteral("k");
    case 3:
        return QStringLiteral("*");
    default:
        // 0 and unknown indices give "", which lets every sex through.
        return QString();
    }
}

QString SexCodeFromEditIndex(int index) {
    if (index == 0) return QStringLiteral("m");
    if (index == 1) return QStringLiteral("k");
    // Index 2 or any other gives "" (no sex); EditIndexFromSexCode maps every other code back to
    // 2.
    return QString();
}

int EditIndexFromSexCode(const QString& code) {
    if (code == u"m") return 0;
    if (code == u"k") return 1;
    return 2;
}

QList<DictListLine> FilterDictEntries(const QList<DictEntry>& copy, bool names,
                                      const DictListFilter& filter) {
    // Text is matched as a substring of the key, which the add and change steps here store
    // lower-cased, so the search ignores case for such entries.
    const QString text = filter.text.trimmed().toLower();
    QList<DictListLine> lines;
    for (int i = 0; i < copy.size(); ++i) {
        const DictEntry& e = copy.at(i);
        if (!text.isEmpty() && !e.key.contains(text)) continue;
        if (!PassesCodeFilter(filter.lang, e.lang)) continue;
        // The sex filter applies in names mode only.
        if (names && !PassesCodeFilter(filter.sex, e.sex)) continue;
        QString line = e.text + QLatin1Char('\t') + LangLabel(e.lang);
        if (names) line += QLatin1Char('\t') + SexLabel(e.sex);
        // The line keeps i so the window can reach the copy entry behind a filtered line.
        lines.append(DictListLine{line, i});
    }
    return lines;
}

QString DictCountText(int shown, int total) {
    if (shown == total) return QString::number(total) + QStringLiteral(" poz.");
    return QString::number(shown) + QStringLiteral(" z ") + QString::number(total);
}

QString CleanDictWord(const QString& typed) {
    QString word = typed;
    for (QChar& c : word)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    // Trimming comes after the replacement, so a TAB at either end goes with the spaces.
    word = TrimSpaces(word);
    // White space of other kinds only (no-break spaces) is no word either.
    if (word.trimmed().isEmpty()) return QString();
    return word;
}

QString DictWordRefusal(const QString& word) {
    if (word.startsWith(QLatin1Char('#')) || word.startsWith(QLatin1Char(';')))
        return QStringLiteral("Pozycja słownika nie może zaczynać się znakiem „#” ani „;”: w pliku "
                              "slownik.txt taki wiersz jest komentarzem, więc po ponownym uruchomieniu "
                              "programu pozycja by zniknęła.");
    if (word.size() >= 2 && word.startsWith(QLatin1Char('[')) && word.endsWith(QLatin1Char(']')))
        return QStringLiteral("Pozycja słownika nie może być cała ujęta w nawiasy kwadratowe „[ ]”: w "
                              "pliku slownik.txt taki wiersz jest nagłówkiem sekcji, więc po ponownym "
                              "uruchomieniu programu pozycja by zniknęła.");
    return QString();
}

void SwapDictEntries(QList<DictEntry>& copy, int a, int b) {
    // Out-of-range or equal indices leave the copy as it is.
    if (a < 0 || b < 0 || a >= copy.size() || b >= copy.size() || a == b) return;
    std::swap(copy[a], copy[b]);
}

int RemoveShownEntry(QList<DictEntry>& copy, const QList<DictListLine>& lines, int line) {
    if (line < 0 || line >= lines.size()) return -1;
    const int removed = lines.at(line).index;
    int next = -1;
    if (line + 1 < lines.size())
        next = lines.at(line + 1).index;
    else if (line > 0)
        next = lines.at(line - 1).index;
    copy.removeAt(removed);
    if (next > removed) --next;
    return next;
}

int AddDictEntry(QList<DictEntry>& copy, bool names, const QString& word, const QString& lang,
                 const QString& sex) {
    // Duplicates are found by lower-cased key and language, so "KOWALSKI" typed in the same
    // language as an existing "Kowalski" rewrites that entry's spelling, while another language
    // gets an entry of its own.
    const QString key = word.toLower();
    for (int i = 0; i < copy.size(); ++i) {
        DictEntry& e = copy[i];
        if (e.key != key || e.lang != lang) continue;
        e.text = word;
        if (names) e.sex = sex;
        return i;
    }
    // In words mode a new entry gets no sex.
    copy.append(DictEntry{word, key, names ? sex : QString(), lang});
    return int(copy.size() - 1);
}

void ChangeDictEntry(QList<DictEntry>& copy, int index, bool names, const QString& word, const QString& lang,
                     const QString& sex) {
    if (index < 0 || index >= copy.size()) return;
    DictEntry& e = copy[index];
    e.text = word;
    e.key = word.toLower();
    e.lang = lang;
    if (names) e.sex = sex;
}

} // namespace mero
