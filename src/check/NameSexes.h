#pragma once

#include <QHash>
#include <QString>

namespace mero {

struct DictStore;

// Which sex the name dictionary gives a given name: the one lookup the whole-book checks ask.
// Names are compared folded (letter case and diacritics ignored); of a compound name ("Jan
// Maria", "Anna-Maria") only the first name counts.
class NameSexes {
public:
    NameSexes() = default;
    explicit NameSexes(const DictStore& dicts);

    // "m" or "k" when the dictionaries know the name for that sex only; "" when they do not
    // know it, know it for both sexes or for any sex.
    QString SexOf(const QString& givenNames) const;

    // The first name of a box's text ("Jan" of "Jan Maria"), empty when it holds none.
    static QString FirstName(const QString& givenNames);

private:
    // Bit 1: known as a man's name, bit 2: as a woman's, bit 4: for any sex.
    QHash<QString, int> sexes_;
};

// Lower case without diacritics ("Łukasz" and "LUKASZ" both give "lukasz"), the form in which
// the checks compare names.
QString FoldName(const QString& text);

} // namespace mero
