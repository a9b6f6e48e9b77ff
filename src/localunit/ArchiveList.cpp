/*
 * Builds the archive list from three sources in order of preference: the text fetched from the
 * server, the saved copy in kArchiveListFile, and the table built into the program.
 * ParseArchiveList is the one reader of the JSON form, for both the server answer and the file, so
 * a server answer is written to disk only after it parsed to at least one archive. ArchiveNames
 * reads the saved copy on its first lookup and keeps that list for the rest of the object's life.
 */
#include "localunit/ArchiveList.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/modLocalUnit.h"
#include "model/ArchiveTable.h"
#include "model/modJson.h"
#include "model/modLog.h"

#include <QCursor>
#include <QGuiApplication>

namespace mero {

int ParseArchiveList(const QString& text, QStringList& ids, QStringList& names) {
    ids.clear();
    names.clear();
    // Any exception while parsing leaves both lists empty rather than half-filled, so ids and
    // names stay the same length.
    try {
        const JsonValue root = ParseJson(text);
        if (!root.isArray()) return 0;
        for (const JsonValue& item : *root.array()) {
            if (!item.isObject()) continue;
            const QString id = JsonValueText(JsonGet(item, QStringLiteral("id")));
            // An object without an id is skipped together with its name, which keeps ids and names
            // aligned by index.
            if (id.isEmpty()) continue;
            ids.append(id);
            names.append(JsonValueText(JsonGet(item, QStringLiteral("name"))));
        }
    } catch (...) {
        ids.clear();
        names.clear();
    }
    return int(ids.size());
}

int ReadArchiveListFile(QStringList& ids, QStringList& names) {
    ids.clear();
    names.clear();
    const QString path = QString::fromLatin1(kArchiveListFile);
    if (!FileExists(path)) return 0;
    // ParseArchiveList already catches its own parse errors, so this catch is what turns a failing
    // file read into 0.
    try {
        return ParseArchiveList(ReadUtf8File(path), ids, names);
    } catch (...) {
        return 0;
    }
}

int LoadArchiveList(const std::function<QString()>& fetchFromServer, QStringList& ids, QStringList& names) {
    QString answer;
    if (fetchFromServer) {
        // The fetch's exception is caught before restoreOverrideCursor, so the wait cursor is put
        // back even when the fetch throws.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        try {
            answer = fetchFromServer();
        } catch (...) {
            answer.clear();
        }
        QGuiApplication::restoreOverrideCursor();
    }
    // An empty answer (no fetcher, or a failed fetch) parses to 0 and falls through to the saved
    // copy; only an answer with archives overwrites the file, so a bad server answer never
    // replaces a good local copy.
    if (ParseArchiveList(answer, ids, names) > 0) {
        WriteUtf8File(QString::fromLatin1(kArchiveListFile), answer);
        return int(ids.size());
    }
    if (ReadArchiveListFile(ids, names) > 0) {
        LogWrite(QStringLiteral("Lista archiwow z pliku ") + QString::fromLatin1(kArchiveListFile) +
                 QStringLiteral(" (serwer niedostepny)"));
        return int(ids.size());
    }
    // Neither the server nor a saved copy: the archives built into the program, so that a
    // user without a server can still describe their own scans.
    BuiltInArchiveList(ids, names);
    LogWrite(QStringLiteral("Lista archiwow wbudowana w program (serwer niedostepny, brak pliku ") +
             QString::fromLatin1(kArchiveListFile) + QLatin1Char(')'));
    return int(ids.size());
}

void BuiltInArchiveList(QStringList& ids, QStringList& names) {
    ids.clear();
    names.clear();
    for (const ArchiveRow& row : BuiltInArchives()) {
        ids.append(row.code);
        names.append(row.name);
    }
}

QString ArchiveNames::nameOf(const QString& id) {
    if (!loaded_) {
        // A missing or unreadable file falls back to the built-in list; loaded_ is set either way,
        // so a later change to the file is not seen by this object.
        if (ReadArchiveListFile(ids_, names_) == 0) BuiltInArchiveList(ids_, names_);
        loaded_ = true;
    }
    const qsizetype i = ids_.indexOf(id);
    return i >= 0 ? names_.at(i) : QString();
}

} // namespace mero
