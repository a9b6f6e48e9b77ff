#pragma once

#include <QWidget>

namespace mero {

// The progress strip at the bottom of a window (picStatus): shows what DrawProgressStrip draws
// for the last fraction and text it was given, redrawn at once.
class ProgressStripBox : public QWidget {
    Q_OBJECT

public:
    explicit ProgressStripBox(QWidget* parent = nullptr);

    void DrawProgressStrip(double fraction, const QString& text, bool withPercent);
    double fraction() const { return fraction_; }
    // The caption as drawn.
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double fraction_ = 0;
    QString text_;
    bool withPercent_ = false;
    bool drawn_ = false;
};

} // namespace mero
