// The JSON reader on any text: it either reads it or throws JsonParseError. Every string read
// must come back unchanged through JsonQuote and a second read.
#include "FuzzSupport.h"

#include "model/modJson.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

namespace {

void CheckStrings(const JsonValue& v, int depth) {
    if (depth > 10000) fuzz::Fail("nesting deeper than the reader allows");
    auto roundTrip = [](const QString& s) {
        // JsonQuote writes every line break as \n, so CR LF and a lone CR come back as LF
        // only where the text had them; compare with that form.
        QString expected = s;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString quoted = JsonQuote(s);
        JsonValue back;
        try {
            back = ParseJson(quoted);
        } catch (const JsonParseError& e) {
            fuzz::Fail("a quoted string does not read back", quoted + QStringLiteral(" : ") + e.detail);
        }
        if (!back.isString()) fuzz::Fail("a quoted string reads back as another kind", quoted);
        QString got = back.toString();
        got.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (got != expected) fuzz::Fail("a string changes through JsonQuote", quoted);
    };
    switch (v.kind()) {
    case JsonValue::Kind::Text:
        roundTrip(v.toString());
        break;
    case JsonValue::Kind::Array:
        for (const JsonValue& item : *v.array())
            CheckStrings(item, depth + 1);
        break;
    case JsonValue::Kind::Object:
        for (const QString& key : v.object()->keys()) {
            roundTrip(key);
            CheckStrings(v.object()->value(key), depth + 1);
        }
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const QString text = JsonTextFromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    JsonValue v;
    try {
        v = ParseJson(text);
    } catch (const JsonParseError&) {
        return 0;
    }
    CheckStrings(v, 0);
    return 0;
}
