/*
 * Turns a JSON value into text by switching on its kind; every kind other than text, number and
 * bool falls to the default and gives empty text.
 */
#include "model/JsonText.h"

namespace mero {

QString JsonValueText(const JsonValue& v) {
    switch (v.kind()) {
    case JsonValue::Kind::Text:
        return v.toString();
    case JsonValue::Kind::Number:
        return JsonNumberText(v.toNumber());
    case JsonValue::Kind::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QString();
    }
}

} // namespace mero
