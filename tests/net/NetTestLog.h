#pragma once

#include "model/modLog.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace mero::test {

// The request log of the current program folder, line by line, without the time stamps.
inline QStringList LogLines() {
    QFile f(QString::fromLatin1(kLogFileName));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // "yyyy-mm-dd hh:mm:ss.mmm" and two blanks
    for (QString& l : lines)
        l = l.mid(25);
    return lines;
}

inline QString LogText() {
    QFile f(QString::fromLatin1(kLogFileName));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return FromAnsi(f.readAll());
}

// Milliseconds since midnight of every log line that starts (after the stamp) with prefix.
inline QList<qint64> LogTimesOf(const QString& prefix) {
    QList<qint64> out;
    QFile f(QString::fromLatin1(kLogFileName));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QStringList lines = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3})  "));
    for (const QString& l : lines) {
        const auto m = stamp.match(l);
        if (!m.hasMatch() || !l.mid(25).startsWith(prefix)) continue;
        out.append(((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 +
                    m.captured(3).toLongLong()) *
                       1000 +
                   m.captured(4).toLongLong());
    }
    return out;
}

inline int CountLines(const QStringList& lines, const QString& prefix) {
    int n = 0;
    for (const QString& l : lines)
        if (l.startsWith(prefix)) ++n;
    return n;
}

} // namespace mero::test
