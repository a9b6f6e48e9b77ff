/*
 * Gives each data box a validator that turns tabs into spaces.
 */
#include "form/ui/DataLineEdit.h"

#include <QValidator>

namespace mero {

namespace {

class NoTabValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // Any text passes, so a tab is replaced rather than refused.
        return Acceptable;
    }
};

} // namespace

DataLineEdit::DataLineEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NoTabValidator(this));
}

} // namespace mero
