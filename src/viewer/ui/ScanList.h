#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

class QScrollBar;

namespace mero {

// The program's own list of scans: one 72-pixel row per scan with its thumbnail, caption, whether
// its file is present and how far it has been indexed. Thumbnails are made in the background,
// one per timer tick, and cached as small JPEG files.
class ScanList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;
    static constexpr int kThumbAhead = 20;
    static constexpr int kThumbIntervalMs = 10;

    explicit ScanList(QWidget* parent = nullptr);
    ~ScanList() override;

    void Clear();
    void AddItem(const QString& caption);
    int NewIndex() const { return newIndex_; }
    int ListCount() const { return int(items_.size()); }
    int ListIndex() const { return listIndex_; }
    // Throws MeroError 380 for a value outside -1 .. ListCount - 1.
    void SetListIndex(int index);
    // Selects and scrolls to the row of a scan that is already shown, without the Click that
    // would switch to it.
    void MarkListIndex(int index);
    int ItemData(int index) const;
    void SetItemData(int index, int value);
    QFont Font() const { return font(); }
    void SetFont(const QFont& f);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    void SetItemInfo(int index, const QString& path, bool downloaded, int entries, bool noData,
                     const QString& thumbFolder, bool localFile);
    // AI values of the scan that nobody has checked: shown on the row's second line.
    void SetItemAiUnchecked(int index, int count);
    void WheelScroll(int notches);
    void Redraw();

    // Read-only views for the status bar and for tests.
    int ScrollPosition() const { return scroll_; }
    int VisibleRows() const;
    int UsableWidth() const;
    QScrollBar* ScrollBar() const { return bar_; }
    bool HasThumbnail(int index) const;
    bool ThumbnailFailed(int index) const;
    QString ItemCaption(int index) const;
    bool ThumbTimerActive() const { return thumbTimer_.isActive(); }

    // What a row shows besides its caption: the status stripe's colour, the file line and the
    // entries line with their colours.
    struct RowLook {
        QColor status;
        QString fileLine;
        QColor fileColour;
        QString entriesLine;
        QColor entriesColour;
    };
    RowLook RowLines(int index) const;

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Item {
        QString caption;
        int itemData = 0;
        QString path;
        bool downloaded = false;
        int entries = 0;
        bool noData = false;
        QImage thumbnail;
        QString thumbFolder;
        bool localFile = false;
        bool thumbFailed = false;
        int aiUnchecked = 0;
    };

    void CheckIndex(int index, const char* where) const;
    void EnsureVisible(int row);
    void UpdateScroll();
    void OnScrollBar(int value);
    void OnThumbTimer();
    void DrawRow(QPainter& p, int row, int top);
    void DrawThumb(QPainter& p, int row, int top);

    QList<Item> items_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    int scroll_ = 0;
    bool settingBar_ = false;
    QScrollBar* bar_ = nullptr;
    QTimer thumbTimer_;
};

} // namespace mero
