#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

namespace mero {

// The main window's status bar: the message ("Gotowe" when there is none), the scan position
// and the time of the last save, and the download's progress bar.
class MainStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 22;

    explicit MainStatusBar(QWidget* parent = nullptr);

    // Where the position text comes from: the scan list's row count and selected row.
    std::function<int()> rowCount;
    std::function<int()> selectedRow;

    void SetStatusText(const QString& text);
    QString StatusText() const { return statusText_; }
    // The downloader's progress; `shown` false hides the bar.
    void SetProgress(double fraction, bool shown);
    double ProgressFraction() const { return progress_; }
    bool ProgressShown() const { return progressShown_; }
    // A successful save of an index or unit file: its time appears in the bar (redrawn unless
    // the main window is closing).
    void NoteSaved(const QDateTime& when = QDateTime::currentDateTime());
    void SetLastSave(const QDateTime& when);
    QDateTime LastSave() const { return lastSave_; }
    // While the main window closes, saves no longer redraw the bar.
    void SetClosing(bool closing) { closing_ = closing; }
    void RefreshStatusBar();

    // What the bar shows at present, for the screen reader and tests: the message as drawn
    // (shortened when it does not fit) and the position text.
    QString DrawnMessage() const { return drawnMessage_; }
    QString DrawnPosition() const { return drawnPosition_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawMainStatus(QPainter& p);

    QString statusText_;
    double progress_ = 0;
    bool progressShown_ = false;
    QDateTime lastSave_;
    bool closing_ = false;
    QString drawnMessage_;
    QString drawnPosition_;
};

} // namespace mero
