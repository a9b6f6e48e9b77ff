/*
 * Parses the line answers of the catalogue service and builds its request body. Each reader first
 * checks the "200" status line through a shared helper, then keeps only lines of the code " - "
 * name form. The unit reader also gathers "#key=value" lines into the unit that follows them.
 */
#include "net/CatalogueAnswer.h"

#include "model/AppVersion.h"
#include "net/Login.h"
#include "net/WinInetModule.h"

namespace mero {

namespace {

// The answer's lines after the first, trimmed, blank ones dropped; false when the first line
// is not exactly "200".
bool AnswerLines(const QString& answer, QStringList& rest) {
    QStringList lines = answer.split(QStringLiteral("\r\n"));
    // An empty answer splits into one empty line, so it fails here as well.
    if (lines.isEmpty() || lines.first() != QLatin1String("200")) return false;
    lines.removeFirst();
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) rest.append(t);
    }
    return true;
}

QString FormValue(const QString& text) {
    // The text becomes UTF-8 bytes held one per character, and each byte is then percent-encoded.
    return UrlEncodeBytes(Utf8ByteText(text));
}

} // namespace

bool SplitCodeLine(const QString& line, CodePair& pair) {
    const qsizetype at = line.indexOf(QStringLiteral(" - "));
    if (at < 0) return false;
    pair.code = line.left(at);
    // Only the first " - " splits; "A - B - C" gives code "A" and name "B - C".
    pair.name = line.mid(at + 3);
    return true;
}

bool ReadCodeList(const QString& answer, QStringList& lines, QList<CodePair>& pairs) {
    QStringList rest;
    if (!AnswerLines(answer, rest)) return false;
    for (const QString& line : rest) {
        CodePair p;
        if (!SplitCodeLine(line, p)) continue;
        lines.append(line);
        pairs.append(p);
    }
    return true;
}

bool ReadUnitList(const QString& answer, QStringList& lines, QList<UnitRow>& units) {
    QStringList rest;
    if (!AnswerLines(answer, rest)) return false;
    UnitRow pending;
    for (const QString& line : rest) {
        if (line.startsWith(QLatin1Char('#'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            // The key lies between '#' and the first '='; "#year=1890" gives key "year" and value
            // "1890".
            const QString key = line.mid(1, eq - 1);
            const QString value = line.mid(eq + 1);
            if (key == QLatin1String("year"))
                pending.year = value;
            else if (key == QLatin1String("datatype"))
                pending.datatype = value;
            else if (key == QLatin1String("jedn_szwa_id"))
                pending.portalId = value;
            continue;
        }
        CodePair p;
        if (!SplitCodeLine(line, p)) continue;
        pending.code = p.code;
        pending.name = p.name;
        lines.append(line);
        units.append(pending);
        // Cleared after each unit, so "#" values apply only to the next unit line, and values
        // after the last unit are dropped.
        pending = UnitRow();
    }
    return true;
}

QString CatalogueRequestBody(const LoginValues& login, const QString& archive, const QString& fonds,
                             const QString& series) {
    // The login fields are already byte texts, so they are encoded without the UTF-8 step of the
    // other values.
    QString body = QStringLiteral("user=") + UrlEncodeBytes(login.userBytes) + QStringLiteral("&pass=") +
                   UrlEncodeBytes(login.passBytes) + QStringLiteral("&Archiwum=") + FormValue(archive);
    // A null code leaves the field out, while an empty non-null code sends it empty.
    if (!fonds.isNull()) body += QStringLiteral("&Zespol=") + FormValue(fonds);
    if (!series.isNull()) body += QStringLiteral("&Seria=") + FormValue(series);
    return body + QStringLiteral("&appver=") + AppVer();
}

} // namespace mero
