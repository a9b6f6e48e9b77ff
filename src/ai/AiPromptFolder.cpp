/*
 * Fills the prompt folder with editable copies of the built-in prompts plus an explanation file,
 * then opens the folder. WritePromptFolder collects one kind file per field set and the
 * explanation file. It writes only the missing ones, as UTF-8 with a byte-order mark, so
 * ReadPromptFile takes its UTF-8 branch. AiOpenPromptFolder runs it on the relative "Prompty"
 * folder, turns a write failure into a MeroError, and hands every exception to ReportError.
 */
#include "ai/AiPromptFolder.h"

#include "ai/AiFields.h"
#include "ai/AiPrompt.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// With the mark in front, ReadPromptFile decodes these files as UTF-8 without testing the bytes.
QByteArray WithBom(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The error number of a file that could not be written.
constexpr int kFileAccessError = 75;

} // namespace

// Each entry becomes one line and the empty strings become blank lines. join puts CR LF only
// between lines, so there is none at the end.
QString PromptReadmeText() {
    const char* lines[] = {
        "Polecenia dla AI (Gemini) przy odczycie skanów.",
        "",
        "urodzenia.txt, malzenstwa.txt, zgony.txt, inne.txt, meldunkowe.txt - polecenia dla rodzajów "
        "formularza.",
        "Polecenie tylko dla jednego rodzaju dokumentu: plik nazwany kodem rodzaju, np.",
        "  usc_a, usc_b, usc_c, usc_d - USC: urodzenia, małżeństwa, zgony, inne",
        "  kat_a, kat_b, kat_c, kat_z, kat_d - parafia rzymskokatolicka (kat_z - zapowiedzi)",
        "  ewa_a, ewa_b, ewa_c, ewa_k, ewa_d - parafia ewangelicka (ewa_k - konfirmacja)",
        "  reg_d - księga meldunkowa, other - pozostałe",
        "np. other.txt dla pamiętników oznaczonych jako \"Pozostałe\".",
        "",
        "{RODZAJ} zostanie zastąpione nazwą rodzaju dokumentu.",
        "Opis formatu odpowiedzi (pola formularza) program dopisuje sam - nie trzeba go tu umieszczać.",
        "Usunięcie pliku przywraca polecenie domyślne.",
    };
    QStringList out;
    for (const char* l : lines)
        out << U(l);
    return out.join(kCrLf);
}

bool WritePromptFolder(const QString& folder, QString& error) {
    error.clear();
    // mkpath also succeeds when the folder already exists, so repeated openings pass here.
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Nie można utworzyć folderu ") + folder;
        return false;
    }
    struct Pending {
        QString path;
        QString text;
    };
    QList<Pending> files;
    // Each FieldGroup index below kFieldGroups gives one file named by PromptKindName, holding
    // DefaultPrompt with "{RODZAJ}" still in it.
    for (int g = 0; g < kFieldGroups; ++g) {
        const FieldGroup group = FieldGroup(g);
        files.append(
            {QDir(folder).filePath(PromptKindName(group) + QStringLiteral(".txt")), DefaultPrompt(group)});
    }
    files.append({QDir(folder).filePath(QString::fromLatin1(kPromptReadmeName)), PromptReadmeText()});
    for (const Pending& p : files) {
        // A file the user has (even an empty one) is theirs: only missing ones are written.
        if (QFileInfo::exists(p.path)) continue;
        // The first failure stops the loop; files already written by this call stay on disk.
        if (!SafeSaveBytes(p.path, WithBom(p.text))) {
            error = QStringLiteral("Nie można zapisać pliku ") + p.path;
            return false;
        }
    }
    return true;
}

void AiOpenPromptFolder(const QString& title) {
    try {
        const QString folder = QString::fromLatin1(kPromptFolder);
        QString error;
        // The error text from WritePromptFolder travels in the exception, and the catch below
        // reports it.
        if (!WritePromptFolder(folder, error)) throw MeroError(kFileAccessError, error);
        const QString path = QDir(folder).absolutePath();
        // Without a file browser the system opens nothing and says nothing: the program says it.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
        Notify(QStringLiteral("Nie udało się otworzyć folderu: ") + QDir::toNativeSeparators(path),
               title.isEmpty() ? QStringLiteral("Polecenia dla AI") : title, Notifier::Icon::Warning);
    } catch (...) {
        // catch (...) means no exception leaves the menu command; every exception is reported
        // under this one name.
        ReportError(QStringLiteral("modAI.AiOpenPromptFolder"));
    }
}

} // namespace mero
