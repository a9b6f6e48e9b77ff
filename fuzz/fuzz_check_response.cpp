// CheckResponse and the log texts made of an answer, on any status, length and body. The
// verdict is compared with a plain form: the body as code-page text, searched for the
// blocking markers in any letter case.
#include "FuzzSupport.h"

#include "net/WinInetModule.h"

#include <QtEndian>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace mero;

namespace {

QString PlainVerdict(int status, const QByteArray& body, qint64 length, bool imageExpected) {
    if (status != 200) return QStringLiteral("status HTTP ") + QString::number(status);
    if (length <= 0) return QStringLiteral("pusta odpowiedź");
    const QByteArray head = body.left(qsizetype(std::min<qint64>(length, body.size())));
    if (imageExpected) {
        if (head.startsWith("\xFF\xD8") || head.startsWith("\x89PNG") || head.startsWith("GIF"))
            if (head.size() >= 4) return {};
        return QStringLiteral("odpowiedź nie jest obrazem");
    }
    if (head.contains('\0')) return {};
    const QString text = BytesToText(head).toLower();
    if (text.contains(QStringLiteral("incapsula incident")))
        return QStringLiteral("strona blokady Incapsula");
    if (head.size() < 10000 && text.contains(QStringLiteral("_incapsula_resource")))
        return QStringLiteral("wyzwanie Incapsula (JS)");
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 4) return 0;
    // Two bytes of status (mostly 200), one of flags, one of length change; then the body.
    const int raw = qFromLittleEndian<quint16>(data);
    const int status = raw % 4 == 0 ? raw / 4 : 200;
    const bool imageExpected = data[2] & 1;
    const QByteArray body = fuzz::Bytes(data + 4, size - 4);
    const qint64 length = (data[2] & 2) ? qint64(body.size()) - qint64(data[3]) : qint64(body.size());

    const QString verdict = CheckResponse(status, body, length, imageExpected);
    const QString plain = PlainVerdict(status, body, length, imageExpected);
    if (verdict != plain)
        fuzz::Fail("CheckResponse differs from the plain verdict", verdict + QStringLiteral(" / ") + plain);
    // What the transport logs of a refused answer.
    (void)FlattenForLog(BytesToText(body, length, 2000), 500);
    (void)HexDump(body, length, 64);
    (void)GetHeaderValue(BytesToText(body), QStringLiteral("Content-Type"));
    return 0;
}
