#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace mero {

// The progress strip at the bottom of the server windows as a widget: it keeps what it shows
// and draws it with the core's DrawProgressStrip (net/ProgressStrip.h) at every change.
class ProgressStrip : public QWidget {
    Q_OBJECT

public:
    explicit ProgressStrip(QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    QString caption() const { return caption_; }
    // The strip as drawn last (redrawn at every change and resize).
    const QImage& image() const { return image_; }

    // Called by DrawProgressStrip.
    void Show(double fraction, const QString& text, bool withPercent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize sizeHint() const override;

private:
    void Render();

    double fraction_ = 0;
    QString text_;
    bool withPercent_ = false;
    QString caption_;
    QImage image_;
};

// Shows the strip of the core's DrawProgressStrip on the window's picture box.
void DrawProgressStrip(ProgressStrip* box, double fraction, const QString& text, bool withPercent);

} // namespace mero
