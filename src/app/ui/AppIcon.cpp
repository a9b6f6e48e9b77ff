#include "app/ui/AppIcon.h"

#include "app/AppIconImage.h"

#include <QPixmap>

namespace mero {

QIcon MakeAppIcon() {
    QIcon icon;
    for (const int size : kAppIconSizes)
        icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
    return icon;
}

} // namespace mero
