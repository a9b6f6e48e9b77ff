#include "form/ui/frmLetters.h"

#include "form/ui/DataForm.h"
#include "model/modLog.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace mero {

namespace {

constexpr int kButton = 26; // side of a letter button
constexpr int kGap = 2;
constexpr int kMargin = 6;
constexpr int kBlockGap = 12; // between the German and the Polish block

int Cell(int i) {
    return kMargin + i * (kButton + kGap);
}

} // namespace

frmLetters::frmLetters(DataForm& form, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint | Qt::WindowDoesNotAcceptFocus),
      form_(form) {
    setObjectName(QStringLiteral("frmLetters"));
    // The palette never takes the keyboard: a window manager that gave it the focus on a click
    // would keep it there, and the next keys typed would go nowhere.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Znaki specjalne"));
    setModal(false);

    // German: two rows of four, capitals above.
    const QString german[2] = {QStringLiteral("ÄÖËÜ"), QStringLiteral("äöëü")};
    int index = 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            AddButton(QStringLiteral("cmdSpec_%1").arg(index++), german[row].mid(col, 1), Cell(col),
                      Cell(row));

    // Polish: two rows of nine, capitals above, and "é" alone under "Ę".
    const int left = Cell(4) - kGap + kBlockGap;
    const QString polish[2] = {QStringLiteral("ĄĆĘŁŃÓŚŹŻ"), QStringLiteral("ąćęłńóśźż")};
    index = 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 9; ++col)
            AddButton(QStringLiteral("cmdSpecPL_%1").arg(index++), polish[row].mid(col, 1),
                      left + Cell(col) - kMargin, Cell(row));
    AddButton(QStringLiteral("cmdSpecPL_%1").arg(index), QStringLiteral("é"), left + Cell(2) - kMargin,
              Cell(2));

    setFixedSize(left + Cell(9) - kMargin - kGap + kMargin, Cell(3) - kGap + kMargin);
}

void frmLetters::AddButton(const QString& name, const QString& letter, int x, int y) {
    auto* b = new QPushButton(letter, this);
    b->setObjectName(name);
    b->setGeometry(x, y, kButton, kButton);
    // The focus stays with the data box; the palette never holds it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, letter, name] {
        Guarded(QStringLiteral("frmLetters.") + name.section(QLatin1Char('_'), 0, 0) +
                    QStringLiteral("_Click"),
                [&] { InsertLetter(letter); });
    });
}

void frmLetters::InsertLetter(const QString& letter) {
    QWidget* box = form_.LastDataBox();
    if (!box || !box->isEnabled()) return;
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    if (!line && !plain) return;
    // The focus goes back first, so the box takes the letter as typed by the user. The box
    // becomes its window's focus also while that window is not the active one (the form in
    // its own window), so the keyboard lands in it as soon as the window has it.
    box->setFocus(Qt::OtherFocusReason);
    if (!box->window()->isActiveWindow()) box->window()->activateWindow();
    if (line)
        line->insert(letter);
    else
        plain->insertPlainText(letter);
    // The entry holds what is typed even when the window had no focus at the moment.
    form_.MarkCurrentChanged();
}

bool frmLetters::event(QEvent* event) {
    // Should a window manager still hand the palette the keyboard (a click on its title bar),
    // it goes back at once to the window of the box the user types in.
    if (event->type() == QEvent::WindowActivate) {
        QWidget* box = form_.LastDataBox();
        if (box && box->isVisible() && box->window() != this) {
            QPointer<QWidget> target = box->window();
            QTimer::singleShot(0, this, [target] {
                if (target) target->activateWindow();
            });
        }
    }
    return QDialog::event(event);
}

} // namespace mero
