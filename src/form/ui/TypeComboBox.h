#pragma once

#include <QComboBox>

namespace mero {

// The document-type list of the data form. Its box keeps the form's designed width; where a
// label is wider than the box, the box shows its beginning and its end ("Parafia rzymsk…akt
// małżeństwa") rather than cutting off the part that tells the types apart. The open list is
// as wide as its longest label, and the tooltip names the chosen type in full.
class TypeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TypeComboBox(QWidget* parent = nullptr);

    // Opens the list as wide as its longest label. The list is made only now: Qt builds its
    // popup window at the first question about it.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace mero
