/*
 * Looks FORM up in a name-group index built from a DictStore, filled from the dictionary file when
 * one is given, and prints every form of each matching group.
 */
#include "NamesCommand.h"

#include "dict/NameGroups.h"
#include "dict/modDict.h"

#include <QFile>
#include <cstdio>

namespace mero {

int NamesCommand(const QString& form, const QString& dictFile) {
    DictStore d;
    // An empty dictFile skips loading; a missing or unloadable file gives exit 1.
    if (!dictFile.isEmpty() && (!QFile::exists(dictFile) || !LoadDictionariesFromFile(d, dictFile))) {
        std::fprintf(stderr, "Nie można odczytać słownika %s\n", qPrintable(dictFile));
        return 1;
    }
    const auto index = NameGroupsOf(d);
    const QList<int> groups = index->GroupsOf(form);
    QByteArray out;
    for (int i = 0; i < groups.size(); ++i) {
        // An empty line separates one group from the next.
        if (i > 0) out += '\n';
        const NameGroup& g = index->Groups()[groups[i]];
        for (const NameForm& f : g.forms) {
            QString line =
                f.text + QLatin1Char('\t') + LangLabel(f.lang) + QLatin1Char('\t') + SexLabel(g.sex);
            // The note column appears only when there is a note, so a line has three or four
            // fields.
            if (!f.note.isEmpty()) line += QLatin1Char('\t') + f.note;
            out += line.toUtf8() + '\n';
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return groups.isEmpty() ? 3 : 0;
}

} // namespace mero
