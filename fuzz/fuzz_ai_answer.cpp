// The AI service's answers on any bytes: the model's answer taken out of a response, the model
// list, the message of a failed request, and an answer turned into entries of every record type
// the way the background reading fills them (values, ages, other persons, region boxes in the
// whole scan and in a turned crop, the uncertain fields).
#include "FuzzSupport.h"

#include "ai/AiAnswer.h"
#include "ai/AiBatchFill.h"
#include "ai/GeminiClient.h"
#include "model/IndexEntry.h"
#include "model/modJson.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

namespace {

// A box text is empty or four numbers in order within the scan (the model may reach 1001/1000).
void CheckBox(const QString& box) {
    if (box.isEmpty()) return;
    double y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    if (!ParseBoxText(box, y1, x1, y2, x2)) fuzz::Fail("a region box the program cannot read back", box);
    if (!(0 <= y1 && y1 <= y2 && y2 <= 1.0011 && 0 <= x1 && x1 <= x2 && x2 <= 1.0011))
        fuzz::Fail("a region box outside the scan or turned inside out", box);
}

void FillFrom(const JsonValue& answer) {
    if (!answer.isObject()) return;
    const AiCrop turned{0.1, 0.2, 0.5, 0.6, 90};
    for (const QString& key : {QStringLiteral("rok_obszar"), QStringLiteral("obszar")}) {
        CheckBox(ConvertAiBox(answer, key, AiCrop{}));
        CheckBox(ConvertAiBox(answer, key, turned));
    }
    (void)AiIsUncertain(AiUncertainList(answer), QStringLiteral("rok"));
    const auto records = JsonGet(answer, QStringLiteral("akty")).array();
    if (!records) return;
    const int types = int(DocTypes().size());
    for (const JsonValue& record : *records) {
        if (!record.isObject()) continue;
        for (int row = 0; row < types; ++row) {
            IndexEntry entry;
            (void)FillEntryFromRecord(entry, record, row);
            if (!entry.year.isEmpty() && entry.year.size() != 4) fuzz::Fail("a year that is no year", entry.year);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    try {
        const QString answer = ExtractAnswerText(text);
        if (answer.isEmpty()) fuzz::Fail("neither an answer nor a reason");
        if (answer.startsWith(QLatin1Char('{'))) {
            try {
                FillFrom(ParseJson(answer));
            } catch (const JsonParseError&) {
            }
        }
    } catch (const JsonParseError&) {
    }
    try {
        FillFrom(ParseJson(text));
    } catch (const JsonParseError&) {
    }
    try {
        for (const QString& name : GenerativeGeminiModels(bytes))
            if (!name.contains(QLatin1String("gemini"), Qt::CaseInsensitive))
                fuzz::Fail("a model that is no Gemini model listed", name);
    } catch (const JsonParseError&) {
    }
    for (int status : {0, 400, 429, 503})
        if (GeminiErrorText(bytes, status, QStringLiteral("gemini-2.5-flash")).isEmpty())
            fuzz::Fail("a failed request without a message");
    return 0;
}
