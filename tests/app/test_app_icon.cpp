#include "app/AppIconImage.h"
#include "app/ui/AppIcon.h"
#include "app/ui/AppStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace mero;

namespace {

void ExpectSameIcon(const QIcon& got, const QIcon& drawn) {
    EXPECT_EQ(got.availableSizes(), drawn.availableSizes());
    for (const int size : {16, 20, 48, 64, 100, 256})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QImage a = got.pixmap(size, size, mode).toImage();
            const QImage b = drawn.pixmap(size, size, mode).toImage();
            EXPECT_EQ(a, b) << size << " mode " << mode;
        }
}

} // namespace

// The application takes the icon at once, while its pictures are still being drawn on another
// thread; a window that asks for them gets them when they are ready, the same as drawn at once.
TEST(AppIcon, PicturesDrawnOnAnotherThreadMakeTheSameIcon) {
    std::promise<std::vector<QImage>> pictures;
    const QIcon icon = MakeAppIcon(pictures.get_future().share());
    QApplication::setWindowIcon(icon);
    std::thread painter([&pictures] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pictures.set_value(DrawAppIconImages());
    });
    QWidget window;
    window.show();
    ExpectSameIcon(window.windowIcon(), MakeAppIcon());
    painter.join();
    QList<int> sizes;
    for (const QImage& img : DrawAppIconImages())
        sizes.append(img.width());
    EXPECT_EQ(sizes, QList<int>({16, 24, 32, 48, 64, 128}));
}

TEST(AppIcon, ThreadThatFailedLeavesTheIconDrawnInPlace) {
    std::promise<std::vector<QImage>> pictures;
    pictures.set_exception(std::make_exception_ptr(std::runtime_error("no memory")));
    ExpectSameIcon(MakeAppIcon(pictures.get_future().share()), MakeAppIcon());
}

// The program's style reads the arrow of a bar whose items do not fit only when it is drawn;
// it is then the arrow of the style Qt chose, in either direction, and nothing else changes.
TEST(AppStyle, OverflowArrowIsTheChosenStylesDrawnLate) {
    const QString chosen = QApplication::style()->name();
    InstallAppStyle();
    InstallAppStyle();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), chosen);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(chosen));
    ASSERT_NE(plain, nullptr);
    for (const auto arrow : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon late = proxy->standardIcon(arrow, &option, nullptr);
            ExpectSameIcon(late, plain->standardIcon(arrow, &option, nullptr));
        }
    ExpectSameIcon(proxy->standardIcon(QStyle::SP_MessageBoxWarning),
                   plain->standardIcon(QStyle::SP_MessageBoxWarning));
    // A menu bar made now shows the same arrow.
    QMenuBar bar;
    auto* arrow = bar.findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    QStyleOption ltr;
    ExpectSameIcon(arrow->icon(), plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &ltr, nullptr));
}
