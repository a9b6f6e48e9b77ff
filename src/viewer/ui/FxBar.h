#pragma once

#include <QWidget>
#include <functional>

namespace mero {

struct FxSettings;

// The icon bar drawn on the scan (`picFxBar`): the enhancement switch, the sharpening level,
// the two rotations, centring and, when the AI reading is available, the AI reading of the
// visible part. It shows the settings and reports clicks; what they do is its owner's.
class FxBar : public QWidget {
    Q_OBJECT
public:
    enum Icon { Sun = 0, Sharpen = 1, RotateLeft = 2, RotateRight = 3, Center = 4, Ai = 5 };
    static constexpr int kHeight = 30;
    static constexpr int kWidth = 168;
    static constexpr int kWidthWithAi = 204;

    FxBar(const FxSettings& settings, QWidget* viewport);

    // Whether the AI icon is shown; asked at every placement and drawing.
    std::function<bool()> aiShown;

    // The first icon with left <= x < left + width, or -1.
    static int HitTest(int x, bool withAi);
    static QString ToolTipFor(int icon, const FxSettings& s);

    // At 8 pixels from the viewport's left and bottom edges; not moved when the viewport is
    // lower than 50 pixels.
    void Place();
    int Highlighted() const { return hot_; }
    // The pointer went onto the viewport itself.
    void ClearHighlight();
    // The icon under the pointer again (after a click), with its tool tip.
    void RecomputeHighlight();

Q_SIGNALS:
    void iconClicked(int icon, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool WithAi() const { return aiShown && aiShown(); }
    void SetHighlight(int icon, bool force);

    const FxSettings& settings_;
    int hot_ = -1;
    QPoint lastPointer_{-1, -1};
};

} // namespace mero
