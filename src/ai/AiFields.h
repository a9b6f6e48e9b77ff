#pragma once

#include "model/IndexEntry.h"

#include <QList>
#include <QString>

namespace mero {

// One key of a Gemini answer and the data slot of the field set it fills.
struct AiField {
    QString name;        // the key in the answer
    int slot = 0;        // the `data` slot of the field set
    QString description; // what the prompt says the key holds
    // -1: no age; 0: an age whose unit goes to the first age-unit box (age_prim_type);
    // 1: the second box (age_sec_type).
    int age = -1;

    bool HasAgeUnit() const { return age >= 0; }
    bool operator==(const AiField&) const = default;
};

// The AI fields of a field set, in the order the prompt lists them and the schema names them.
const QList<AiField>& AiFieldsFor(FieldGroup group);

// The prompt kind of a field set, which also names its prompt file: "urodzenia", "malzenstwa",
// "zgony", "inne", "meldunkowe".
QString PromptKindName(FieldGroup group);

} // namespace mero
