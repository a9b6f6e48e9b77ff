/*
 * Builds Gemini's response schema as a compact JSON string, concatenated by hand, whose keys
 * mirror the list BuildPrompt writes. Every AI field becomes a STRING, followed by its
 * "_jednostka" companion and, with region boxes, an "_obszar" integer array. After the fields come
 * "rok", "inne_osoby" and "niepewne". For a whole page the object is wrapped as the item type of
 * an "akty" array.
 */
#include "ai/AiSchema.h"

#include "ai/AiFields.h"

namespace mero {

namespace {

const QString kString = QStringLiteral("{\"type\":\"STRING\"}");
// A box is an integer array; the schema does not fix its length of four.
const QString kBox = QStringLiteral("{\"type\":\"ARRAY\",\"items\":{\"type\":\"INTEGER\"}}");

QString Key(const QString& name) {
    return QLatin1Char('"') + name + QStringLiteral("\":");
}

} // namespace

// Every property is written with a trailing comma except "niepewne", which closes the object.
// Moving keys therefore means moving commas, or the JSON breaks.
QString BuildSchema(FieldGroup group, bool wholePage, bool regionBoxes) {
    QString s = QStringLiteral("{\"type\":\"OBJECT\",\"properties\":{");
    for (const AiField& f : AiFieldsFor(group)) {
        s += Key(f.name) + kString + QLatin1Char(',');
        if (f.HasAgeUnit()) s += Key(f.name + QStringLiteral("_jednostka")) + kString + QLatin1Char(',');
        // "komentarz" gets no box, as the prompt says.
        if (regionBoxes && f.name != QStringLiteral("komentarz"))
            s += Key(f.name + QStringLiteral("_obszar")) + kBox + QLatin1Char(',');
    }
    if (regionBoxes) s += Key(QStringLiteral("rok_obszar")) + kBox + QLatin1Char(',');
    s += Key(QStringLiteral("rok")) + kString + QLatin1Char(',');
    s += Key(QStringLiteral("inne_osoby")) +
         QStringLiteral("{\"type\":\"ARRAY\",\"items\":{\"type\":\"OBJECT\",\"properties\":{");
    s += Key(QStringLiteral("imiona")) + kString + QLatin1Char(',');
    s += Key(QStringLiteral("nazwisko")) + kString + QLatin1Char(',');
    s += Key(QStringLiteral("opis")) + kString;
    // "opis" has no trailing comma, so these optional keys put their comma in front.
    if (group == GroupD) s += QLatin1Char(',') + Key(QStringLiteral("data")) + kString;
    if (regionBoxes) s += QLatin1Char(',') + Key(QStringLiteral("obszar")) + kBox;
    s += QStringLiteral("}}},");
    s += Key(QStringLiteral("niepewne")) + QStringLiteral("{\"type\":\"ARRAY\",\"items\":") + kString +
         QLatin1Char('}');
    s += QStringLiteral("}}");
    if (wholePage)
        s = QStringLiteral("{\"type\":\"OBJECT\",\"properties\":{\"akty\":{\"type\":\"ARRAY\",\"items\":") +
            s + QStringLiteral("}}}");
    return s;
}

} // namespace mero
