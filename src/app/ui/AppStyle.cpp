#include "app/ui/AppStyle.h"

#include "app/ui/DeferredIcon.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace mero {

namespace {

class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // Only the direction of the option chooses the picture.
        QStyleOption copy;
        if (option) copy.direction = option->direction;
        QPointer<const QStyle> base(baseStyle());
        return MakeDeferredIcon([base, icon, copy] {
            return base ? base->standardIcon(icon, &copy, nullptr) : QIcon();
        });
    }
};

} // namespace

void InstallAppStyle() {
    if (qobject_cast<AppStyle*>(QApplication::style())) return;
    // The style Qt chose from the platform, the -style argument or QT_STYLE_OVERRIDE.
    QStyle* chosen = QStyleFactory::create(QApplication::style()->name());
    if (!chosen) return;
    QApplication::setStyle(new AppStyle(chosen));
}

} // namespace mero

#include "AppStyle.moc"
