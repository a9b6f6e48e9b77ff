#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace mero {

struct DictStore;

// One written form of a given name.
struct NameForm {
    QString text; // as written
    QString lang; // "pl", "la", "de" or "ru"
    // What the form is beside its language: a Latin case ("mianownik", "dopełniacz",
    // "celownik", "biernik") or "cyrylica" for a Russian form in Cyrillic; "" otherwise.
    QString note;
    bool operator==(const NameForm&) const = default;
};

// The forms of one given name in the languages of the registers. The first Polish form is the
// one the group is known by.
struct NameGroup {
    QString sex; // "m" or "k"
    QList<NameForm> forms;
    QString PolishForm() const;
    bool operator==(const NameGroup&) const = default;
};

// Lower case, with the letters of the old Russian spelling taken as their modern ones and hard
// signs at the ends of words dropped, so that "Іосифъ" and "иосиф" meet.
QString FoldNameKey(QStringView text);

// Latin case forms from a nominative, or from a nominative and its genitive.
QString LatinGenitive(const QString& nominative);
// Dative and accusative follow from the genitive's ending.
QString LatinDative(const QString& nominative, const QString& genitive);
QString LatinAccusative(const QString& nominative, const QString& genitive);

// A Cyrillic name as indexers write it in Latin letters (Войцехъ → Wojciech, Иосифъ → Iosif).
QString CyrillicToLatin(const QString& text);
// The spelling after the reform of 1918: no hard sign at the end, "і" "ѣ" "ѳ" as "и" "е" "ф".
QString ModernCyrillic(const QString& text);
bool IsCyrillic(const QString& text);

// Reads the table of the program's groups (one group a line, see name_groups.txt); groups of
// the same sex and Polish form are joined.
QList<NameGroup> ParseNameGroupTable(const QString& text);
// The groups built into the program.
const QList<NameGroup>& BuiltInNameGroups();

// Adds the forms of extra groups to the base: a group of the same sex and Polish form as a
// base group extends it, any other is appended.
QList<NameGroup> MergeNameGroups(QList<NameGroup> base, const QList<NameGroup>& extra);
// Adds one form to a group unless the group holds it already (same text and language).
void AddFormToGroup(NameGroup& g, const NameForm& f);

// The user's groups in the dictionary file: after the names, a comment line and one line a
// group: ";=", TAB, the sex, then TAB and "language:form" for every form. Readers that know
// nothing of groups skip them as comments.
inline constexpr const char* kNameGroupLinePrefix = ";=";
QString NameGroupSectionComment();
QString NameGroupLine(const NameGroup& g);
// A line that starts with the prefix; a group without forms gives nothing.
std::optional<NameGroup> ParseNameGroupLine(const QString& line);

// The groups with their forms indexed for lookup by whole form and by beginning. Everything a
// keystroke needs is worked out when the index is made: the groups of every form and the Polish
// forms they stand for, and the forms by their first letters in table order.
class NameGroupIndex {
public:
    explicit NameGroupIndex(QList<NameGroup> groups);

    const QList<NameGroup>& Groups() const { return groups_; }
    // The groups that hold the form, in table order; sex "" takes both sexes.
    QList<int> GroupsOf(const QString& form, const QString& sex = QString()) const;
    // The distinct Polish forms of those groups joined by " / " ("Wojciech / Albert").
    QString PolishFormsOf(const QString& form, const QString& sex = QString()) const;

    struct Hit {
        int group = 0;
        int form = 0;
    };
    // Calls `take` for the forms whose folded text starts with the folded prefix, in table order
    // (group, then form), until it gives false.
    template <typename F> void ForEachFormStartingWith(QStringView prefix, const QString& sex, F take) const;
    // Forms that are matched alike (same folded text) have the same key id.
    int KeyIdAt(const Hit& h) const { return formKeys_[h.group][h.form]; }
    // The Polish forms for a form of the index (as PolishFormsOf, without a search).
    const QString& PolishFormsAt(const Hit& h, const QString& sex) const;

private:
    static int SexSlot(const QString& sex);
    QList<NameGroup> groups_;
    QHash<QString, int> keyIds_;          // folded form -> key id
    QList<QString> keyTexts_;             // key id -> folded form
    QList<QList<int>> groupsOfKey_;       // key id -> groups, in table order
    std::array<QList<QString>, 3> hints_; // sex slot ("", "m", "k") -> key id -> Polish forms
    QList<QList<int>> formKeys_;          // group -> form -> key id
    // First one or two folded letters (StartCode) -> forms in table order.
    QHash<quint32, QList<Hit>> byStart_;
    static quint32 StartCode(QStringView key) {
        return key.size() >= 2 ? (quint32(key[0].unicode()) << 16 | key[1].unicode()) : key[0].unicode();
    }
};

template <typename F>
void NameGroupIndex::ForEachFormStartingWith(QStringView prefix, const QString& sex, F take) const {
    const QString key = FoldNameKey(prefix);
    if (key.isEmpty()) return;
    const auto it = byStart_.constFind(StartCode(key));
    if (it == byStart_.cend()) return;
    const bool whole = key.size() <= 2;
    for (const Hit& h : *it) {
        const NameGroup& g = groups_[h.group];
        if (!sex.isEmpty() && !g.sex.isEmpty() && g.sex != sex) continue;
        if (!whole && !keyTexts_[formKeys_[h.group][h.form]].startsWith(key)) continue;
        if (!take(h)) return;
    }
}

// The index of the built-in groups with the user's own groups of the dictionary merged in.
// Kept until the user's groups change, so that every keystroke shares it.
std::shared_ptr<const NameGroupIndex> NameGroupsOf(const DictStore& d);

// One line of the completion list of a given-name box.
struct NameSuggestion {
    QString form;  // what choosing the line inserts
    QString lang;  // the form's language
    QString hint;  // the Polish form(s) of the name, "" when the form is the Polish one
    QString label; // "Adalbertus → Wojciech", or the form alone
    bool operator==(const NameSuggestion&) const = default;
};

// The forms that begin with the word before the caret (text up to caret, after the last
// separator): those of the completion language first, then the others, each with its Polish
// form as a hint. sex: "m", "k" or "" for any. At most `limit` lines.
QList<NameSuggestion> SuggestNames(const DictStore& d, const QString& text, int caret, const QString& sex,
                                   int limit = 8);
// The text with the chosen form in place of the word before the caret (and any completed tail
// after it); the caret goes after the form.
QString InsertSuggestion(const QString& text, int caret, const QString& form, int* newCaret = nullptr);

// "Adalbertus = Wojciech" for a box holding non-Polish given names, word by word ("Joannes
// Adalbertus = Jan Wojciech"); "" when no word has another Polish form.
QString PolishReading(const DictStore& d, const QString& text, const QString& sex);

} // namespace mero
