// The catalogue's answers (fonds, series and unit lists) and the portal's pages, on any text.
// The first byte picks the pattern set of the portal's page readers.
#include "FuzzSupport.h"

#include "net/CatalogueAnswer.h"
#include "net/PortalPages.h"
#include "net/WinInetModule.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const QByteArray bytes = fuzz::Bytes(data, size);
    for (const QString& answer : {BytesToText(bytes), QString::fromUtf8(bytes)}) {
        QStringList lines;
        QList<CodePair> pairs;
        const bool codes = ReadCodeList(answer, lines, pairs);
        if (!codes && (!lines.isEmpty() || !pairs.isEmpty())) fuzz::Fail("a refused answer listed", answer);
        if (lines.size() != pairs.size()) fuzz::Fail("lines and pairs differ in number", answer);
        QList<UnitRow> units;
        lines.clear();
        const bool unitList = ReadUnitList(answer, lines, units);
        if (unitList != codes) fuzz::Fail("the two readers disagree on the first line", answer);
        if (lines.size() != units.size()) fuzz::Fail("lines and units differ in number", answer);

        // The portal's page readers with patterns as the login answer hands them over.
        (void)GetNewImgList(answer, QStringLiteral("src=\"([^\"]+\\.jpg)\""));
        (void)GetImgList(answer, QStringLiteral("id=\"(\\d+)\""));
        const int pages = PortalPageCount(answer, QStringLiteral("z (\\d+)"));
        if (pages < 0) fuzz::Fail("a negative page count", answer);
        (void)PortalNumber(answer);
        (void)OldPortalNextPage(answer);
        (void)GetImgsTotal(answer);
    }
    return 0;
}
