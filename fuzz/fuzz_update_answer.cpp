// The update's answers: the version record (JSON), the downloaded package (ZIP) and the program
// taken from it. The first byte says which reader gets the rest.
#include "FuzzSupport.h"

#include "net/UpdatePackage.h"
#include "net/modUpdate.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

using namespace mero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 1) return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        VersionRecord record;
        if (ReadVersionRecord(QString::fromUtf8(bytes), record)) {
            if (record.wersja.isEmpty()) fuzz::Fail("a record read without its version");
            if (record.rozmiar < 0) fuzz::Fail("a negative size read");
            (void)CompareVersions(record.wersja, QStringLiteral("2.0.19"));
            (void)IsUpdatePathAllowed(record.plik);
        }
        break;
    }
    case 1: {
        QByteArray out;
        const QString error = UnpackPackage(bytes, QString::fromLatin1(kPackageEntry), out);
        if (out.size() > kMaxProgramBytes) fuzz::Fail("a package unpacked past the largest program");
        if (error.isEmpty()) (void)CheckProgramBytes(out, QCoreApplication::applicationFilePath());
        break;
    }
    default:
        (void)CheckProgramBytes(bytes, QCoreApplication::applicationFilePath());
        break;
    }
    return 0;
}
