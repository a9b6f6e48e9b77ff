/*
 * Test fixture for AI reading through the real main window. SetUp clears the stored settings and
 * the AI box cache, points the program at the running demo server, stores a key, then shows and
 * activates a frmMain; TearDown destroys the window and clears both again. Open fills the entry
 * table with generated JPEG scans and loads them. The other helpers drive the UI with QTest clicks
 * and keys and read back the status bar, the form boxes and the viewer's geometry. Gemini and
 * Canned configure the demo server through its /_demo/gemini paths.
 */
#include "AiReadFixture.h"

#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiUi.h"
#include "viewer/ScanView.h"
#include "viewer/ui/FxBar.h"
#include "viewer/ui/ImageFxUi.h"
#include "viewer/ui/MainStatusBar.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

namespace mero::test {

namespace {

// Lines are drawn every 40 px from y 350 while y is below 1300, which gives 24 lines. The mark
// spans x 600-800 and y 140-280: 600/1000 = 0.6 and 140/1400 = 0.1.
void MakeScan(const QString& path) {
    QImage img(1000, 1400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Lines of "writing", and the black mark the region-box test looks for.
    p.setPen(QPen(QColor(90, 90, 90), 3));
    for (int y = 350; y < 1300; y += 40)
        p.drawLine(80, y, 920, y);
    p.fillRect(QRect(600, 140, 200, 140), Qt::black);
    p.end();
    // The parent folder is created first, because QImage::save fails when the folder is missing.
    QDir().mkpath(QFileInfo(path).path());
    // A failing ASSERT here returns only from MakeScan; Open still appends the entry.
    ASSERT_TRUE(img.save(path, "JPEG", 90)) << path.toStdString();
}

} // namespace

void AiReadFixture::SetUp() {
    // The settings are cleared before the window is made, so Load starts from the defaults.
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    DropAiBoxCache();
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    ASSERT_TRUE(SaveAiKey(QStringLiteral("demo-gemini-key")));
    win_ = std::make_unique<frmMain>();
    win_->Load();
    win_->resize(1100, 760);
    win_->show();
    win_->activateWindow();
    // The window must be active before tests send keys such as Ctrl+G to its focused control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win_.get()));
    // The waits between attempts are recorded, not waited.
    Ui().retryWait = GeminiRetryWait{[this](const QString& text) { retryTexts.append(text); }, [](int) {}};
}

void AiReadFixture::TearDown() {
    win_.reset();
    DropAiBoxCache();
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
}

void AiReadFixture::Open(const QStringList& types) {
    EntryTable& table = Table();
    table.reset();
    // Entry i gets picid 101 + i and picnum i + 1, is marked unchanged, and has its scan file
    // written before it is appended.
    for (int i = 0; i < types.size(); ++i) {
        IndexEntry e = MakeScanEntry(QStringLiteral("39"), QStringLiteral("1845"), QStringLiteral("1"),
                                     QStringLiteral("12"), QStringLiteral("u12"), QString::number(101 + i),
                                     i + 1, QStringLiteral("demo"));
        e.datatype = types[i];
        e.changed = false;
        MakeScan(ScanRelPath(e));
        table.append(e);
    }
    win_->LoadPics(true);
    ASSERT_TRUE(Viewer_().ScanLoaded());
    // Queued events run before the test goes on.
    QApplication::processEvents();
}

void AiReadFixture::FitWholeScan() {
    auto* fit = Find<QPushButton>(QStringLiteral("cmdFit"));
    ASSERT_TRUE(fit);
    QWidget* focus = QApplication::focusWidget();
    QTest::mouseClick(fit, Qt::LeftButton);
    // Clicking the button takes the focus; giving it back lets a later Ctrl+G reach the box that
    // had it.
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    // A source rectangle starting at or before 0 on both axes means the view begins at the image's
    // top-left corner.
    const SourceRect src = View().CurrentSourceRect();
    ASSERT_LE(src.left, 0.0);
    ASSERT_LE(src.top, 0.0);
}

void AiReadFixture::PressCtrlG() {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : win_.get(), Qt::Key_G, Qt::ControlModifier);
}

void AiReadFixture::ClickAiIcon() {
    FxBar* bar = ImageFxUi::Of(win_.get())->Bar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->width(), FxBar::kWidthWithAi);
    // The point is 18 px past FxBar::kWidth, in the part the bar gains with AI, at half height.
    // HitTest is checked first so a layout change fails here instead of clicking another icon.
    const QPoint at(FxBar::kWidth + 18, FxBar::kHeight / 2);
    ASSERT_EQ(FxBar::HitTest(at.x(), true), FxBar::Ai);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
}

void AiReadFixture::FocusBox(QWidget* control) {
    ASSERT_TRUE(control);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          QPoint(line->width() - 4, line->height() / 2));
    else
        control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
}

bool AiReadFixture::Gemini(const QMap<QString, QString>& options) {
    return server.ConfigureAt(QStringLiteral("/_demo/gemini"), options);
}

bool AiReadFixture::Canned(const QString& text) {
    return server.ConfigureAt(QStringLiteral("/_demo/gemini/canned"), {{QStringLiteral("text"), text}});
}

QString AiReadFixture::Status() const {
    return Viewer_().StatusBar()->DrawnMessage();
}

QString AiReadFixture::CommentText(const QString& name) const {
    auto* box = Find<QPlainTextEdit>(name);
    return box ? box->toPlainText() : QString();
}

QColor AiReadFixture::NormalBase() {
    // The palette for the QLineEdit class gives the base colour of a box nobody has recoloured.
    return QApplication::palette("QLineEdit").color(QPalette::Base);
}

// Each fraction becomes buffer pixels, is shifted by the source rectangle and scaled to the
// surface. For example, x 0.6 on a 1000 px buffer is 600; with src.left 0 and src.width 1000 on a
// 500 px surface it lands at 300.
QRect AiReadFixture::MarkOnSurface(double x1, double y1, double x2, double y2) const {
    const SourceRect src = View().CurrentSourceRect();
    const QImage& buffer = View().Buffer();
    const QSize surface = View().Surface().size();
    auto tx = [&](double x) {
        return int(std::lround((x * buffer.width() - src.left) * surface.width() / src.width));
    };
    auto ty = [&](double y) {
        return int(std::lround((y * buffer.height() - src.top) * surface.height() / src.height));
    };
    return QRect(QPoint(tx(x1), ty(y1)), QPoint(tx(x2), ty(y2)));
}

ScanView& AiReadFixture::View() const {
    return win_->scanViewer()->View();
}

AiUi& AiReadFixture::Ui() const {
    return *AiUi::Of(win_.get());
}

AiBoxView& AiReadFixture::Boxes() const {
    return Ui().Boxes();
}

} // namespace mero::test
