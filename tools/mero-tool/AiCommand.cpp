/*
 * Handles `ai prompt|schema`: it checks the words after "ai", looks CODE up in the document type
 * table and prints either the prompt built for that type's field group or the response schema that
 * goes with it. `--page` turns on whole-page mode and `--boxes` overrides the default of the
 * region-box setting. `--data-dir` is taken only by prompt and names the folder whose
 * kPromptFolder subfolder is handed to BuildPrompt. Usage errors and unknown codes go to stderr
 * with exit 2. The result goes to stdout as raw UTF-8 bytes.
 */
#include "AiCommand.h"

#include "ai/AiPrompt.h"
#include "ai/AiSchema.h"
#include "model/IndexEntry.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <cstdio>

using namespace mero;

// main's Usage prints these lines too, so they keep the same indent and columns as the other usage
// lines.
const char* const kAiUsage =
    "  mero-tool ai prompt CODE [--page] [--boxes 0|1] [--data-dir DIR]\n"
    "                                print the prompt sent to Gemini for a document type\n"
    "  mero-tool ai schema CODE [--page] [--boxes 0|1]\n"
    "                                print the response schema sent with it\n";

namespace {

// Prints the optional problem line before the usage and always gives 2, so callers can return its
// result directly.
int AiUsage(const QString& problem = QString()) {
    if (!problem.isEmpty()) std::fputs((problem + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fputs("usage:\n", stderr);
    std::fputs(kAiUsage, stderr);
    return 2;
}

// Lists every code with its label from DocTypes so the user can pick a valid one; exits 2 like any
// other usage error.
int UnknownCode(const QString& code) {
    QString text = QStringLiteral("unknown document type code: ") + code + QStringLiteral("\ncodes:\n");
    for (const DocType& t : DocTypes())
        text += QStringLiteral("  ") + t.code + QStringLiteral("  ") + t.label + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stderr);
    return 2;
}

} // namespace

int AiCommand(const QStringList& args) {
    if (args.size() < 2) return AiUsage();
    const QString what = args.at(0);
    const bool prompt = what == QLatin1String("prompt");
    // Any first word other than "prompt" or "schema" is a usage error.
    if (!prompt && what != QLatin1String("schema")) return AiUsage();
    const QString code = args.at(1);
    bool wholePage = false;
    // The setting's own default: region boxes on.
    bool boxes = SettingDefault(QStringLiteral("AI"), QStringLiteral("Obszary")) != QLatin1String("0");
    QString dataDir = QStringLiteral(".");
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--page")) {
            wholePage = true;
        } else if (a == QLatin1String("--boxes") && i + 1 < args.size()) {
            const QString v = args.at(++i);
            if (v != QLatin1String("0") && v != QLatin1String("1"))
                return AiUsage(QStringLiteral("--boxes takes 0 or 1"));
            boxes = v == QLatin1String("1");
        } else if (prompt && a == QLatin1String("--data-dir") && i + 1 < args.size()) {
            dataDir = args.at(++i);
        } else {
            return AiUsage(QStringLiteral("unexpected argument ") + a);
        }
    }
    const int row = DocTypeRow(code);
    // A negative row means the code is unknown; the row itself is also passed to BuildPrompt.
    if (row < 0) return UnknownCode(code);
    const FieldGroup group = DocTypes().at(row).field_group;
    const QString text =
        prompt ? BuildPrompt(row, group, wholePage, boxes, QDir(dataDir).filePath(kPromptFolder))
               : BuildSchema(group, wholePage, boxes);
    const QByteArray bytes = text.toUtf8();
    // The bytes are written as they are, with no newline added.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}
