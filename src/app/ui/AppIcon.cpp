/*
 * Draws the application icon in every listed size up to kWindowIconLargest and wraps the images in
 * a QIcon. This happens either at once or lazily, from a future that another thread fills.
 */
#include "app/ui/AppIcon.h"

#include "app/AppIconImage.h"
#include "app/ui/DeferredIcon.h"

#include <QPixmap>

namespace mero {

namespace {

QIcon IconOf(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& img : images)
        icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

} // namespace

std::vector<QImage> DrawAppIconImages() {
    std::vector<QImage> images;
    for (const int size : kAppIconSizes)
        if (size <= kWindowIconLargest) images.push_back(DrawAppIcon(size));
    return images;
}

QIcon MakeAppIcon() {
    return IconOf(DrawAppIconImages());
}

QIcon MakeAppIcon(std::shared_future<std::vector<QImage>> images) {
    return MakeDeferredIcon([images = std::move(images)] {
        try {
            return IconOf(images.get());
        } catch (...) {
            // The thread could not draw them: drawn here instead.
            return MakeAppIcon();
        }
    });
}

} // namespace mero
