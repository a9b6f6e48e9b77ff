#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace mero {

// The panel under the scan list: scan navigation, the scan number, the unit's signature, the
// indexing progress and the zoom buttons.
class ToolsPanel : public QFrame {
    Q_OBJECT
public:
    explicit ToolsPanel(QWidget* parent = nullptr);

    static constexpr int kWidth = 190;

    // Places the controls for the panel's width and sets its height.
    void LayoutTools();

    QPushButton* cmdFirst = nullptr; // "|<"
    QPushButton* cmdPrev = nullptr;  // "<"
    QPushButton* cmdNext = nullptr;  // ">"
    QPushButton* cmdLast = nullptr;  // ">|"
    QLabel* lblinfo = nullptr;
    QLabel* lblMInfo = nullptr;
    // The "Sygnatura" line: wrapped at spaces, and a long unit number shortened with "…" to the
    // label's two lines (the whole text in its tooltip).
    void SetSignature(const QString& text);
    QLabel* lblProgress = nullptr;
    QPushButton* cmdZoomOut = nullptr; // "–"
    QPushButton* cmdFit = nullptr;     // "Dopasuj"
    QPushButton* cmdZoomIn = nullptr;  // "+"
};

} // namespace mero
