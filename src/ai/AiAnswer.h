#pragma once

#include "ai/AiImage.h"
#include "model/IndexEntry.h"
#include "model/modJson.h"

#include <QString>

namespace mero {

// Turning a Gemini answer into form values: shared by the single read and the background batch.

// One line of text: line breaks and tabs become spaces, runs of spaces one space, trimmed. The
// model's words for "nothing here" ("?", "-", "brak", "nieznane", "nieznany", "nieznana",
// "nieczytelne", "null", "n/a", in any letter case) give an empty text.
QString CleanAiValue(const QString& text);

// Why a record (a single read's answer, or one record of a whole page) holds nothing for the
// field set; empty when it holds a value for one of the set's AI fields or another person with
// given names or a surname. A year alone is no data (the entry would still have none), nor are
// empty values (the model answers "" for what it cannot read) or another type's keys. The
// reason, in Polish, names the keys foreign to the type or the year read.
QString AiNothingReadReason(FieldGroup group, const JsonValue& record);
// Whether the record holds data for the field set: AiNothingReadReason is empty.
bool AiAnswerHasValues(FieldGroup group, const JsonValue& answer);

// The member `key` of an answer object as text: a number as its decimal text, true/false as
// "True"/"False"; empty when there is no such member, it is null, an object or an array, or
// `object` is no object.
QString GetAiText(const JsonValue& object, const QString& key);

// The index into AgeUnits of a unit the model wrote (already in lower case): anything with
// "ur" is the year of birth, "mie" months, "tyg" weeks, "dni"/"dzie" days, "god" hours, "min"
// minutes; everything else years.
int AgeUnitCode(const QString& lowerCasedText);

// The region box of member `key` ([ymin, xmin, ymax, xmax] on a 0..1000 scale of the image
// sent) as stored: "ymin xmin ymax xmax" in 1/10000 of the scan as it lies in its file, mapped
// through the crop that was sent and back from the view's rotation. Empty when the member is
// no array of four numbers or the box is outside the image or thinner than 0.002.
QString ConvertAiBox(const JsonValue& object, const QString& key, const AiCrop& crop);

// The answer's uncertain fields ("niepewne") as "|a|b|": each element's text in lower case
// followed by "|". Objects, arrays and nulls in the list are skipped; without elements "|".
QString AiUncertainList(const JsonValue& answer);

// Whether a field is in an uncertain list.
bool AiIsUncertain(const QString& list, const QString& fieldName);

// A box text turned by `quarterTurns` clockwise quarter turns ((x, y) -> (1 - y, x) on both
// corners, sorted again). Empty or malformed text stays as it is.
QString TurnBoxText(const QString& box, int quarterTurns);

// The four numbers of a box text as fractions of the scan: y1, x1, y2, x2. False when the
// text is not four integers.
bool ParseBoxText(const QString& box, double& y1, double& x1, double& y2, double& x2);

} // namespace mero
