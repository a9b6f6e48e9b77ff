// The dictionary file reader and the default names' scrambled file on any bytes. What a read
// file holds must come back the same through the file's writer and a second read.
#include "FuzzSupport.h"

#include "dict/modDict.h"
#include "model/modLog.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

namespace {

bool SameEntries(const QList<DictEntry>& a, const QList<DictEntry>& b) {
    if (a.isSharedWith(b)) return true;
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].lang != b[i].lang || a[i].sex != b[i].sex) return false;
    return true;
}

// The built-in lists, once through the writer and back; afterwards a list that is still the
// built-in one (the reader puts it in for a file without words or names) is written as an
// empty section, which reads back as the built-in list again: each run then costs what its own
// input holds, not a round trip of the thousands of built-in entries.
const DictStore& BuiltIn() {
    static const DictStore lists = [] {
        DictStore d;
        LoadDefaultWords(d);
        LoadDefaultNames(d);
        DictStore back;
        const QByteArray written = DictionaryFileBytes(d);
        if (!LoadDictionariesFromFile(back, fuzz::WriteScratchFile(QStringLiteral("wbudowane.txt"), written)) ||
            !SameEntries(d.WordDict, back.WordDict) || !SameEntries(d.NameDict, back.NameDict))
            fuzz::Fail("the built-in lists change through the writer");
        return d;
    }();
    return lists;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const DictStore& builtIn = BuiltIn();
    const QByteArray bytes = fuzz::Bytes(data, size);
    // The default names' file of the current folder, read when the program's own copy is missing.
    try {
        (void)UnscrambleNames(bytes);
    } catch (const MeroError&) {
    }
    fuzz::WriteScratchFile(QString::fromLatin1(kDefaultNamesFile), bytes);
    DictStore names;
    LoadDefaultNamesFrom(names, QStringLiteral(":/no/such/resource"));

    DictStore first;
    if (!LoadDictionariesFromFile(first, fuzz::WriteScratchFile(QStringLiteral("slownik.txt"), bytes)))
        return 0;
    DictStore toWrite = first;
    if (toWrite.WordDict.isSharedWith(builtIn.WordDict)) toWrite.WordDict.clear();
    if (toWrite.NameDict.isSharedWith(builtIn.NameDict)) toWrite.NameDict.clear();
    DictStore second;
    const QByteArray written = DictionaryFileBytes(toWrite);
    if (!LoadDictionariesFromFile(second, fuzz::WriteScratchFile(QStringLiteral("slownik2.txt"), written)))
        fuzz::Fail("the written dictionary does not read back", QString::fromUtf8(written));
    if (!SameEntries(first.WordDict, second.WordDict) || !SameEntries(first.NameDict, second.NameDict))
        fuzz::Fail("the dictionary changes through its writer", QString::fromUtf8(written));
    return 0;
}
