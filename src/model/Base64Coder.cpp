/*
 * Implements the byte steps and the Base64 coding declared in the header. MulBytes maps each byte
 * through a 256-entry table built on each call. ComplementBytes subtracts each byte from
 * kComplement with unsigned wrap-around. Both decoding overloads share one template that reads
 * characters through an accessor.
 */
#include "model/Base64Coder.h"

#include "model/modLog.h"

#include <array>

namespace mero {

namespace {

// Example with the writer's exponent 5 (m = 32): byte 10 gives 320, which is not below 256, so 320
// mod 255 = 65. The reader's exponent 3 (m = 8) turns 65 into 520 mod 255 = 10 again. Only the low
// four bits of the exponent are used.
std::array<uchar, 256> MulTable(int exponent) {
    std::array<uchar, 256> t{};
    const int m = 1 << (exponent & 15);
    for (int v = 0; v < 256; ++v) {
        const int p = m * v;
        t[v] = uchar(p < 256 ? p : p % Base64Coder::kModulus);
    }
    return t;
}

// Alphabet value of each byte, -1 outside the alphabet.
const std::array<signed char, 256>& DecodeTable() {
    // Filled once, on first use; every byte outside the 64-letter alphabet, '=' included, stays
    // -1.
    static const std::array<signed char, 256> t = [] {
        std::array<signed char, 256> d;
        d.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            d[uchar(alphabet[i])] = static_cast<signed char>(i);
        return d;
    }();
    return t;
}

template <typename CharAt> QByteArray Decode(qsizetype length, CharAt charAt) {
    if (length % 4 != 0)
        throw MeroError(Base64Coder::kErrorNumber,
                        QStringLiteral("Length of Base64 encoded input string is not a multiple of 4."));
    while (length > 0 && charAt(length - 1) == '=')
        --length;
    const auto& table = DecodeTable();
    // An upper bound on the output: "QQ==" stripped to 2 characters reserves 2*3/4+1 = 2 bytes and
    // yields 1, and the truncate below cuts the array to what was written.
    QByteArray out(length * 3 / 4 + 1, Qt::Uninitialized);
    char* o = out.data();
    quint32 acc = 0;
    int bits = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const int v = table[charAt(i)];
        if (v < 0)
            throw MeroError(Base64Coder::kErrorNumber,
                            QStringLiteral("Illegal character in Base64 encoded data."));
        // The accumulator only shifts left; old bits fall off the 32-bit top harmlessly, because
        // each output byte reads only the eight bits just above the remaining count.
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = char((acc >> bits) & 0xFF);
        }
    }
    // Bits left over after the last character, always fewer than eight, are dropped.
    out.truncate(o - out.constData());
    return out;
}

} // namespace

QByteArray Base64Coder::MulBytes(const QByteArray& bytes, int exponent) {
    const auto table = MulTable(exponent);
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    uchar* o = reinterpret_cast<uchar*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        o[i] = table[in[i]];
    return out;
}

QByteArray Base64Coder::ComplementBytes(const QByteArray& bytes) {
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    uchar* o = reinterpret_cast<uchar*>(out.data());
    // The subtraction runs in int and the cast to uchar wraps it modulo 256, e.g. 219 - 230 = -11
    // becomes 245.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        o[i] = uchar(kComplement - in[i]);
    return out;
}

QByteArray Base64Coder::Base64Encode(const QByteArray& bytes) {
    return bytes.toBase64();
}

QByteArray Base64Coder::Base64Decode(QStringView text) {
    return Decode(text.size(), [&](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        return uchar(c > 255 ? '?' : c);
    });
}

QByteArray Base64Coder::Base64Decode(QByteArrayView text) {
    return Decode(text.size(), [&](qsizetype i) { return uchar(text.at(i)); });
}

} // namespace mero
