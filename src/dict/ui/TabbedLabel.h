#pragma once

#include <QLabel>
#include <QList>

namespace mero {

// A label whose TAB-separated captions stand at stops in pixels from its left edge, over the
// columns of a list drawn with the same stops.
class TabbedLabel : public QLabel {
public:
    explicit TabbedLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    // The left offset of the first column and the stops after it.
    void setColumns(int offset, const QList<int>& stops);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int offset_ = 0;
    QList<int> stops_;
};

} // namespace mero
