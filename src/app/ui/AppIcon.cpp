#include "app/ui/AppIcon.h"

#include "app/AppIconImage.h"

#include <QIconEngine>
#include <QPixmap>

namespace mero {

namespace {

QIcon IconOf(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& img : images)
        icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

// Stands for the icon until the first question about its pictures; from then on every
// question goes to the icon made of them, so nothing differs from an icon built at once.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_future<std::vector<QImage>> images) : images_(std::move(images)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Built().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Built().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Built().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Built().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Built().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("mero-deferred"); }
    bool isNull() override { return false; }

private:
    const QIcon& Built() {
        if (built_.isNull()) {
            try {
                built_ = IconOf(images_.get());
            } catch (...) {
                // The thread could not draw them: drawn here instead.
                built_ = MakeAppIcon();
            }
        }
        return built_;
    }

    std::shared_future<std::vector<QImage>> images_;
    QIcon built_;
};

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
    return QIcon(new DeferredIconEngine(std::move(images)));
}

} // namespace mero
