// The login answer parser on any answer, as byte text and as UTF-8, and the failure message
// built from what it found.
#include "FuzzSupport.h"

#include "net/Login.h"
#include "net/RegexError.h"
#include "net/WinInetModule.h"
#include "net/modRegex.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const QByteArray bytes = fuzz::Bytes(data, size);
    for (const QString& answer : {BytesToText(bytes), QString::fromUtf8(bytes)}) {
        const LoginAnswer a = ParseLoginAnswer(answer);
        const bool accepted =
            !answer.isEmpty() && answer.split(QStringLiteral("\r\n")).first().trimmed() == u"200";
        if ((a.kind == LoginAnswer::Kind::Accepted) != accepted) fuzz::Fail("the answer's verdict", answer);
        if (!accepted && (!a.alerts.isEmpty() || !a.regexIDs.isEmpty() || !a.regexPagesNum.isEmpty() ||
                          !a.regexPictures.isEmpty()))
            fuzz::Fail("values read from an answer that was not accepted", answer);
        // The patterns the answer hands over are compiled before the portal's pages are read.
        for (const QString& pattern : {a.regexIDs, a.regexPagesNum, a.regexPictures}) {
            try {
                (void)RegexCompile(pattern, true);
            } catch (const RegexError&) {
            }
        }
        (void)LoginFailureMessage(a.kind, answer);
    }
    return 0;
}
