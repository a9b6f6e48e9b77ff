#pragma once

#include "ai/AiImage.h"
#include "model/EntryTable.h"
#include "model/modJson.h"

#include <QColor>
#include <QString>
#include <functional>

class QWidget;

namespace mero {

class DataForm;

// Filling the data form from a Gemini answer, and the colours that ask the user to check what
// was filled: light yellow for a filled box, light orange for a field the model was unsure of.
class AiFormFill {
public:
    explicit AiFormFill(DataForm& form);

    // Told of every box the reading filled, after its text was put in.
    std::function<void(QWidget* box)> filled;

    static QColor FilledColor() { return QColor(255, 255, 192); }
    static QColor UncertainColor() { return QColor(255, 204, 153); }

    // Any data box of the set not blank, or any person row with text.
    bool FormHasData(FieldGroup group) const;

    // Puts the answer's values into the set's boxes (all of them with `replace`, else only the
    // blank ones), the age units beside filled ages, the year, and the other persons into empty
    // rows; colours what it filled. Gives the region-box lines ("t<slot>", "rok", "o<row>" TAB
    // box) of what it filled. Raises the form's loading flag meanwhile, so no edit handler
    // takes the program's writing for typing.
    QString Fill(FieldGroup group, const JsonValue& answer, bool replace, const AiCrop& crop);

    // Every data box and person box of the five sets and the year box back to the normal
    // colour, when any box was coloured since the last clearing.
    void ClearAiMarks();
    // The marks of a record the background batch filled: its uncertain list (kept while the
    // program runs) colours the filled boxes of the chosen type's set.
    void MarkAiFields(const IndexEntry& entry);
    bool MarksPresent() const { return marksPresent_; }

    // The colour of a box (QLineEdit or the comment box).
    void Paint(QWidget* box, const QColor& color);
    void Unpaint(QWidget* box);

private:
    DataForm& form_;
    bool marksPresent_ = false;
};

} // namespace mero
