#pragma once

#include <QByteArray>
#include <QString>

namespace mero::fuzz {

// Called first by every target: a Qt core application, the C locale, the program's log and
// messages kept out of the way (a scratch working folder, no boxes).
void Setup();

// The scratch folder the target works in (the current folder after Setup).
QString ScratchFolder();

// Writes `bytes` to `name` in the scratch folder; the file's full path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// Stops the run with a message naming what went wrong, so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const QString& detail = QString());

} // namespace mero::fuzz

namespace mero::fuzz {

// The input as bytes.
inline QByteArray Bytes(const unsigned char* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace mero::fuzz
