#include "model/modJson.h"

#include <QStringDecoder>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mero {

JsonValue::JsonValue(std::shared_ptr<JsonArray> a) : kind_(Kind::Array), array_(std::move(a)) {
    if (!array_) array_ = std::make_shared<JsonArray>();
}

JsonValue::JsonValue(std::shared_ptr<JsonObject> o) : kind_(Kind::Object), object_(std::move(o)) {
    if (!object_) object_ = std::make_shared<JsonObject>();
}

JsonValue JsonValue::NewArray() {
    return JsonValue(std::make_shared<JsonArray>());
}
JsonValue JsonValue::NewObject() {
    return JsonValue(std::make_shared<JsonObject>());
}

int JsonObject::find(const QString& key) const {
    // Small objects, nearly all of them, are searched in order; a key index is kept only for
    // large ones.
    if (index_.isEmpty()) {
        for (qsizetype i = 0; i < keys_.size(); ++i)
            if (keys_.at(i) == key) return int(i);
        return -1;
    }
    const auto it = index_.constFind(key);
    return it == index_.cend() ? -1 : *it;
}

bool JsonObject::has(const QString& key) const {
    return find(key) >= 0;
}

JsonValue JsonObject::value(const QString& key) const {
    const int i = find(key);
    return i < 0 ? JsonValue() : values_.at(i);
}

void JsonObject::set(const QString& key, const JsonValue& v) {
    set(key, JsonValue(v));
}

void JsonObject::set(const QString& key, JsonValue&& v) {
    const int i = find(key);
    if (i >= 0) {
        values_[i] = std::move(v);
        return;
    }
    keys_.append(key);
    values_.append(std::move(v));
    if (!index_.isEmpty()) {
        index_.insert(key, int(keys_.size() - 1));
    } else if (keys_.size() > kLinearKeys) {
        for (qsizetype k = 0; k < keys_.size(); ++k)
            index_.insert(keys_.at(k), int(k));
    }
}

JsonParseError::JsonParseError(const QString& detail_, int position_)
    : MeroError(5, QStringLiteral("Błędny JSON (") + detail_ + QStringLiteral(") przy znaku ") +
                       QString::number(position_)),
      detail(detail_), position(position_) {}

namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Recursive descent over the UTF-16 text; `pos` is zero-based, positions in errors one-based.
class Reader {
public:
    explicit Reader(const QString& text) : s_(text), n_(text.size()) {}

    JsonValue document() {
        if (n_ > 0 && s_.at(0) == QChar(0xFEFF)) pos_ = 1;
        JsonValue v = value();
        skipSpace();
        if (pos_ < n_) fail(QStringLiteral("nadmiarowe znaki"), pos_);
        return v;
    }

private:
    [[noreturn]] void fail(const QString& detail, qsizetype at) { throw JsonParseError(detail, int(at + 1)); }

    QChar peek() const { return pos_ < n_ ? s_.at(pos_) : QChar(); }

    void skipSpace() {
        while (pos_ < n_) {
            const char16_t c = s_.at(pos_).unicode();
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }

    JsonValue value() {
        skipSpace();
        if (pos_ >= n_) fail(QStringLiteral("nieoczekiwany koniec"), pos_);
        switch (s_.at(pos_).unicode()) {
        case '{':
            return object();
        case '[':
            return array();
        case '"':
            return JsonValue(string());
        case 't':
            literal(QStringLiteral("true"));
            return JsonValue(true);
        case 'f':
            literal(QStringLiteral("false"));
            return JsonValue(false);
        case 'n':
            literal(QStringLiteral("null"));
            return JsonValue();
        default:
            return JsonValue(number());
        }
    }

    void literal(const QString& word) {
        if (QStringView(s_).mid(pos_, word.size()) != word) fail(QStringLiteral("oczekiwano ") + word, pos_);
        pos_ += word.size();
    }

    static bool NumberChar(char16_t c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    double number() {
        const qsizetype start = pos_;
        const QChar* d = s_.constData();
        bool plainDigits = true;
        while (pos_ < n_ && NumberChar(d[pos_].unicode())) {
            const char16_t c = d[pos_].unicode();
            plainDigits = plainDigits && ((c >= '0' && c <= '9') || (c == '-' && pos_ == start));
            ++pos_;
        }
        if (pos_ == start) fail(QStringLiteral("nieoczekiwany znak"), start);
        const qsizetype length = pos_ - start;
        // A run that is one whole number ("-12.5e3") is read as it stands.
        if (!plainDigits && length < 64 && d[start] != QLatin1Char('+')) {
            char text[64];
            for (qsizetype k = 0; k < length; ++k)
                text[k] = char(d[start + k].unicode());
            double v = 0;
            const auto res = std::from_chars(text, text + length, v, std::chars_format::general);
            if (res.ec == std::errc() && res.ptr == text + length) return v;
        }
        // Counts, sizes and positions are short runs of digits: read them without a detour.
        if (plainDigits && length <= 15 && (d[start] != QLatin1Char('-') || length > 1)) {
            const bool negative = d[start] == QLatin1Char('-');
            long long v = 0;
            for (qsizetype k = start + (negative ? 1 : 0); k < pos_; ++k)
                v = v * 10 + (d[k].unicode() - '0');
            return negative ? -double(v) : double(v);
        }
        return LeadingNumber(QStringView(s_).mid(start, length));
    }

    // The number that the run forms from its start, the rest ignored: "1.5.2" is 1.5, "1-2" is 1,
    // a run with no leading number is 0. The decimal separator is always ".".
    static double LeadingNumber(QStringView run) {
        std::string t;
        qsizetype i = 0;
        const qsizetype n = run.size();
        auto digit = [&](qsizetype k) {
            return k < n && run.at(k) >= QLatin1Char('0') && run.at(k) <= QLatin1Char('9');
        };
        if (i < n && (run.at(i) == QLatin1Char('+') || run.at(i) == QLatin1Char('-')))
            t += char(run.at(i++).unicode());
        bool any = false;
        while (digit(i)) {
            t += char(run.at(i++).unicode());
            any = true;
        }
        if (i < n && run.at(i) == QLatin1Char('.')) {
            t += '.';
            ++i;
            while (digit(i)) {
                t += char(run.at(i++).unicode());
                any = true;
            }
        }
        if (!any) return 0;
        if (i < n && (run.at(i) == QLatin1Char('e') || run.at(i) == QLatin1Char('E'))) {
            qsizetype k = i + 1;
            std::string e = "e";
            if (k < n && (run.at(k) == QLatin1Char('+') || run.at(k) == QLatin1Char('-')))
                e += char(run.at(k++).unicode());
            if (digit(k)) {
                while (digit(k))
                    e += char(run.at(k++).unicode());
                t += e;
            }
        }
        return DecimalValue(t);
    }

    // The value of a plain JSON number text ("-12.5e3"), read with "." whatever the locale
    // (the C library's strtod follows LC_NUMERIC, which Qt sets from the user's locale).
    // Beyond the range of a double: infinity of the sign for a large magnitude, zero for a
    // small one.
    static double DecimalValue(const std::string& t) {
        const char* first = t.data();
        const char* last = t.data() + t.size();
        const bool negative = first != last && *first == '-';
        if (first != last && (*first == '+' || *first == '-')) ++first;
        double v = 0;
        const auto res = std::from_chars(first, last, v, std::chars_format::general);
        if (res.ec == std::errc::result_out_of_range)
            v = DecimalExponent(first, last) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -v : v;
    }

    // Where the first significant digit stands: 1 for "1.5", 0 for "0.5", -2 for "0.005",
    // with an exponent added. Only its sign is used, to tell overflow from underflow.
    static long long DecimalExponent(const char* p, const char* end) {
        long long place = 0;
        bool seenDigit = false, afterPoint = false;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                afterPoint = true;
            } else if (!seenDigit && *p == '0') {
                if (afterPoint) --place;
            } else if (!seenDigit) {
                seenDigit = true;
                if (!afterPoint) ++place;
            } else if (!afterPoint) {
                ++place;
            }
        }
        if (p != end) {
            long long e = 0;
            const char* q = p + 1;
            const bool neg = q != end && *q == '-';
            if (q != end && (*q == '+' || *q == '-')) ++q;
            for (; q != end && e < 1000000000LL; ++q)
                e = e * 10 + (*q - '0');
            place += neg ? -e : e;
        }
        return place;
    }

    // A member name: objects of one kind repeat the same few names thousands of times, so each
    // name is kept once and shared by every object that has it.
    QString key() {
        const qsizetype start = pos_ + 1;
        const QChar* d = s_.constData();
        qsizetype stop = start;
        while (stop < n_ && d[stop] != QLatin1Char('"') && d[stop] != QLatin1Char('\\'))
            ++stop;
        if (stop >= n_ || d[stop] != QLatin1Char('"') || stop - start > 64) return string();
        const QStringView name(d + start, stop - start);
        char16_t mix = char16_t(name.size());
        for (QChar c : name)
            mix = char16_t(mix * 31 + c.unicode());
        QString& slot = nameCache_[mix % nameCache_.size()];
        if (slot != name) slot = name.toString();
        pos_ = stop + 1;
        return slot;
    }

    QString string() {
        ++pos_; // opening quote
        {
            // Most texts hold no escape: one copy of the run between the quotes.
            const QChar* d = s_.constData();
            qsizetype stop = pos_;
            while (stop < n_ && d[stop] != QLatin1Char('"') && d[stop] != QLatin1Char('\\'))
                ++stop;
            if (stop < n_ && d[stop] == QLatin1Char('"')) {
                QString out(d + pos_, stop - pos_);
                pos_ = stop + 1;
                return out;
            }
        }
        QString out;
        for (;;) {
            qsizetype stop = pos_;
            const QChar* d = s_.constData();
            while (stop < n_ && d[stop] != QLatin1Char('"') && d[stop] != QLatin1Char('\\'))
                ++stop;
            // Unclosed: neither a quote nor an escape left, or a backslash as the last character.
            if (stop >= n_ || (d[stop] == QLatin1Char('\\') && stop == n_ - 1))
                fail(QStringLiteral("niezamknięty napis"), pos_);
            if (d[stop] == QLatin1Char('"')) {
                out += QStringView(s_).mid(pos_, stop - pos_);
                pos_ = stop + 1;
                return out;
            }
            const qsizetype slash = stop;
            out += QStringView(s_).mid(pos_, slash - pos_);
            const QChar esc = s_.at(slash + 1);
            pos_ = slash + 2;
            switch (esc.unicode()) {
            case '"':
            case '\\':
            case '/':
                out += esc;
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'b':
                out += QChar(8);
                break;
            case 'f':
                out += QChar(12);
                break;
            case 'n':
                out += QStringLiteral("\r\n");
                break;
            case 'r':
                break;
            case 'u': {
                // Four characters, read as hexadecimal as far as they are hex digits; one UTF-16
                // unit, so a surrogate pair arrives as two escapes and stays two units.
                const QStringView hex = QStringView(s_).mid(pos_, 4);
                char16_t code = 0;
                for (QChar h : hex) {
                    const int d = HexDigit(h);
                    if (d < 0) break;
                    code = char16_t(code * 16 + d);
                }
                out += QChar(code);
                pos_ += hex.size();
                break;
            }
            default:
                fail(QStringLiteral("nieznana sekwencja \\") + esc, pos_);
            }
        }
    }

    // The members (or items) read so far of the object (or array) open at one depth. The lists
    // keep their storage from one container to the next, so each container's own storage is
    // allocated once, at its end, instead of growing member by member.
    struct Members {
        std::vector<QString> keys;
        std::vector<JsonValue> values;
    };
    Members& members(int depth) {
        if (size_t(depth) >= members_.size()) members_.resize(size_t(depth) + 1);
        return members_[size_t(depth)];
    }

    // Counts one more open array or object; past the limit the text is refused here
    // rather than by running out of stack.
    void enter() {
        if (++depth_ > kJsonMaxDepth) fail(QStringLiteral("zbyt głębokie zagnieżdżenie"), pos_);
    }

    JsonValue object() {
        enter();
        ++pos_;
        auto obj = std::make_shared<JsonObject>();
        skipSpace();
        if (peek() == QLatin1Char('}')) {
            ++pos_;
            --depth_;
            return JsonValue(obj);
        }
        // The list of this depth is fetched again after every value: a deeper container may
        // have grown the list of depths.
        const int d = depth_;
        const qsizetype first = qsizetype(members(d).keys.size());
        for (;;) {
            skipSpace();
            if (peek() != QLatin1Char('"')) fail(QStringLiteral("oczekiwano nazwy pola"), pos_);
            members(d).keys.push_back(key());
            skipSpace();
            if (peek() != QLatin1Char(':')) fail(QStringLiteral("oczekiwano :"), pos_);
            ++pos_;
            JsonValue v = value();
            members(d).values.push_back(std::move(v));
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++pos_;
                continue;
            }
            if (peek() == QLatin1Char('}')) {
                ++pos_;
                --depth_;
                Members& m = members(d);
                const qsizetype count = qsizetype(m.keys.size()) - first;
                obj->reserve(count);
                for (qsizetype i = first; i < first + count; ++i)
                    obj->set(m.keys[size_t(i)], std::move(m.values[size_t(i)]));
                m.keys.resize(size_t(first));
                m.values.resize(size_t(first));
                return JsonValue(obj);
            }
            fail(QStringLiteral("oczekiwano , albo }"), pos_);
        }
    }

    JsonValue array() {
        enter();
        ++pos_;
        auto arr = std::make_shared<JsonArray>();
        skipSpace();
        if (peek() == QLatin1Char(']')) {
            ++pos_;
            --depth_;
            return JsonValue(arr);
        }
        // Items gather like an object's members and go into the array in one piece.
        const int d = depth_;
        const qsizetype first = qsizetype(members(d).values.size());
        for (;;) {
            JsonValue v = value();
            members(d).values.push_back(std::move(v));
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++pos_;
                continue;
            }
            if (peek() == QLatin1Char(']')) {
                ++pos_;
                --depth_;
                std::vector<JsonValue>& items = members(d).values;
                arr->reserve(qsizetype(items.size()) - first);
                for (size_t i = size_t(first); i < items.size(); ++i)
                    arr->append(std::move(items[i]));
                items.resize(size_t(first));
                return JsonValue(arr);
            }
            fail(QStringLiteral("oczekiwano , albo ]"), pos_);
        }
    }

    const QString& s_;
    const qsizetype n_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    std::vector<Members> members_;
    std::array<QString, 64> nameCache_;
};

} // namespace

JsonValue ParseJson(const QString& text) {
    return Reader(text).document();
}

QString JsonNumberText(double value) {
    // Shortest text that reads back as the same double, in fixed notation.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (res.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf.data(), res.ptr - buf.data());
}

QString JsonTextFromUtf8(const QByteArray& bytes) {
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return dec.decode(bytes);
}

JsonValue JsonGet(const JsonValue& object, const QString& key, const JsonValue& fallback) {
    const auto obj = object.object();
    if (!obj || !obj->has(key)) return fallback;
    return obj->value(key);
}

QString JsonQuote(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\u00") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace mero
