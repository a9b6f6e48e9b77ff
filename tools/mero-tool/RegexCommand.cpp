#include "RegexCommand.h"

#include "net/modRegex.h"

#include <QFile>
#include <cstdio>

namespace {

void Line(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// A match on one line: CR, LF and backslash written as \r, \n and \\ (a pattern may well take
// in several lines of a page).
QString OneLine(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t;
}

} // namespace

int RegexCommand(const QString& pattern, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Line(QStringLiteral("Nie można odczytać pliku ") + path);
        return 1;
    }
    const QString page = QString::fromUtf8(f.readAll());
    QStringList matches;
    QString error;
    const int count = mero::RegexFindAllUnlogged(pattern, page, true, matches, error);
    Line(QString::number(count));
    if (count < 0) {
        Line(error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        Line(OneLine(matches.at(i)));
    return 0;
}
