/*
 * Implements MakeDeferredIcon with an icon engine that holds the build function. The engine sends
 * every paint, pixmap and size question to the icon it builds on the first such question. The
 * QIcon it is handed to owns the engine.
 */
#include "app/ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace mero {

namespace {

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> build) : build_(std::move(build)) {}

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
    // A clone copies the function and any built icon; a clone made before the first question
    // builds its own icon later.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("mero-deferred"); }
    // Answers without building, so a null check never triggers the build.
    bool isNull() override { return false; }

private:
    const QIcon& Built() {
        // build_ is cleared after its one call, so it runs at most once per engine, even when it
        // returns a null icon.
        if (build_) {
            built_ = build_();
            build_ = nullptr;
        }
        return built_;
    }

    std::function<QIcon()> build_;
    QIcon built_;
};

} // namespace

QIcon MakeDeferredIcon(std::function<QIcon()> build) {
    return QIcon(new DeferredIconEngine(std::move(build)));
}

} // namespace mero
