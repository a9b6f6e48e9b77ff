#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace mero {

// The byte steps of the index file's line coding. Every writer and reader of the format (this
// program, the dictionaries' default-names file, the indexing server's reader of uploads) must
// use the same constants, which is why they are kept here and nowhere else:
//   MulBytes:        v -> m*v when below 256, else (m*v) mod 255, with m = 2^exponent. The
//                    writer multiplies by 2^5 = 32, the reader by 2^3 = 8; 32*8 = 256 leaves 1
//                    modulo 255, so the reader's step undoes the writer's for every byte 0..254
//                    (UTF-8 never contains 255). 0 stays 0.
//   ComplementBytes: b -> (219 - b) mod 256, its own inverse. 219 keeps CR and LF out of the
//                    complemented body, so the header's blank line is the first CR LF CR LF.
class Base64Coder {
public:
    static constexpr int kModulus = 255;
    static constexpr int kWriterExponent = 5;
    static constexpr int kReaderExponent = 3;
    static constexpr int kComplement = 219;
    // The number both decoding errors carry.
    static constexpr int kErrorNumber = -2147221504;

    static QByteArray MulBytes(const QByteArray& bytes, int exponent);
    static QByteArray ComplementBytes(const QByteArray& bytes);
    // Standard alphabet with "+" and "/", "=" padding, no line breaks.
    static QByteArray Base64Encode(const QByteArray& bytes);
    // The program's own decoder; throws MeroError(kErrorNumber, ...) on a length that is not a
    // multiple of 4 or a character outside the alphabet (characters above 255 count as '?').
    // Trailing "=" are dropped before decoding.
    static QByteArray Base64Decode(QStringView text);
    // The same over single-byte characters (the body of an index file).
    static QByteArray Base64Decode(QByteArrayView text);
};

} // namespace mero
