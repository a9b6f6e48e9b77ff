#pragma once

#include <QScrollArea>
#include <QSize>

namespace mero {

// What holds the data form wherever it is placed, docked or in its own window: the form fills
// it when there is room, and when its place is smaller than the form (a narrow or low window, an
// enlarged form, a small screen) the form keeps its size and scrolls. A box that gets the
// keyboard is scrolled into view.
class DataFormHost : public QScrollArea {
    Q_OBJECT
public:
    explicit DataFormHost(QWidget* form, QWidget* parent);

    // The size the form needs; it is never made smaller than that.
    void SetFormSize(QSize size);
    // The width of a scroll bar, which a place that may have to scroll keeps free for it.
    int ScrollBarExtent() const;
};

} // namespace mero
