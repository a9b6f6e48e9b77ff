#pragma once

#include "model/modLog.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace mero {

class JsonArray;
class JsonObject;

// One JSON value: null, boolean, number (a double; integers are not kept apart), text, array
// or object. Arrays and objects are held by shared pointer, so copying a value, handing it out
// or storing it in another value shares the same array or object instead of copying it.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, Text, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : kind_(Kind::Bool), number_(b ? 1 : 0) {}
    JsonValue(double n) : kind_(Kind::Number), number_(n) {}
    JsonValue(int n) : kind_(Kind::Number), number_(n) {}
    JsonValue(const QString& s) : kind_(Kind::Text), text_(s) {}
    JsonValue(const char* s) : kind_(Kind::Text), text_(QString::fromUtf8(s)) {}
    JsonValue(std::shared_ptr<JsonArray> a);
    JsonValue(std::shared_ptr<JsonObject> o);

    // A new empty array or object.
    static JsonValue NewArray();
    static JsonValue NewObject();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::Text; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    // The value as the kind asked for; another kind gives the fallback.
    bool toBool(bool fallback = false) const { return isBool() ? number_ != 0 : fallback; }
    double toNumber(double fallback = 0) const { return isNumber() ? number_ : fallback; }
    QString toString(const QString& fallback = QString()) const { return isString() ? text_ : fallback; }
    // The shared array or object; null for another kind.
    std::shared_ptr<JsonArray> array() const { return array_; }
    std::shared_ptr<JsonObject> object() const { return object_; }

private:
    Kind kind_ = Kind::Null;
    double number_ = 0;
    QString text_;
    std::shared_ptr<JsonArray> array_;
    std::shared_ptr<JsonObject> object_;
};

// Values in document order.
class JsonArray {
public:
    int count() const { return int(items_.size()); }
    // Zero-based; out of range gives null.
    JsonValue at(int i) const { return i >= 0 && i < count() ? items_.at(i) : JsonValue(); }
    // One-based, as callers count positions.
    JsonValue item(int position) const { return at(position - 1); }
    void append(const JsonValue& v) { items_.append(v); }
    void append(JsonValue&& v) { items_.append(std::move(v)); }
    void reserve(qsizetype n) { items_.reserve(n); }
    QList<JsonValue>::const_iterator begin() const { return items_.cbegin(); }
    QList<JsonValue>::const_iterator end() const { return items_.cend(); }

private:
    QList<JsonValue> items_;
};

// A dictionary that keeps insertion order and compares keys exactly. Setting a key that is
// already there replaces its value in place, so a repeated key keeps its first position.
class JsonObject {
public:
    int count() const { return int(keys_.size()); }
    bool has(const QString& key) const;
    JsonValue value(const QString& key) const;
    void set(const QString& key, const JsonValue& v);
    void set(const QString& key, JsonValue&& v);
    // Keys in insertion order.
    const QStringList& keys() const { return keys_; }
    void reserve(qsizetype n) {
        keys_.reserve(n);
        values_.reserve(n);
    }

private:
    static constexpr int kLinearKeys = 12;
    int find(const QString& key) const;

    QStringList keys_;
    QList<JsonValue> values_;
    QHash<QString, int> index_;
};

// A parse error: number 5, source "JsonParse", description "Błędny JSON (detail) przy znaku N"
// with N counted in UTF-16 units from 1.
class JsonParseError : public MeroError {
public:
    JsonParseError(const QString& detail, int position);
    QString source = QStringLiteral("JsonParse");
    QString detail;
    int position;
};

// Arrays and objects nested deeper than this are refused with the detail "zbyt głębokie
// zagnieżdżenie"; no file or answer the program reads comes near it.
inline constexpr int kJsonMaxDepth = 512;

// Reads JSON text into a value; throws JsonParseError. A leading U+FEFF is skipped (it still
// counts as a character in positions). Numbers are read with "." whatever the locale.
JsonValue ParseJson(const QString& text);

// A number as the shortest plain decimal text that reads back as the same value ("0.00005",
// never "5e-05"), with "." whatever the locale; "inf", "-inf" or "nan" for those values.
QString JsonNumberText(double value);

// UTF-8 bytes as text for ParseJson. A byte-order mark is kept as U+FEFF (QString::fromUtf8
// drops it), so error positions count it as the reader's convention wants.
QString JsonTextFromUtf8(const QByteArray& bytes);

// The member `key` of `object` when it is an object that has the key, else `fallback`.
JsonValue JsonGet(const JsonValue& object, const QString& key, const JsonValue& fallback = JsonValue());

// The text as a JSON string literal with its quotes. Line breaks (CR LF, lone CR, lone LF)
// become \n, so CR LF text comes back unchanged through ParseJson.
QString JsonQuote(const QString& text);

} // namespace mero
