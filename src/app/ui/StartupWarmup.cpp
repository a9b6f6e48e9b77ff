#include "app/ui/StartupWarmup.h"

#include "app/ui/AppIcon.h"
#include "dict/modDict.h"

#include <QFontDatabase>
#include <QImageReader>

namespace mero {

StartupWarmup::StartupWarmup() {
    std::promise<std::vector<QImage>> icon;
    icon_ = icon.get_future().share();
    worker_ = std::thread([icon = std::move(icon)]() mutable {
        // Fonts first: the main thread needs them for its first widget.
        try {
            QFontDatabase::families();
        } catch (...) {
        }
        try {
            icon.set_value(DrawAppIconImages());
        } catch (...) {
            icon.set_exception(std::current_exception());
        }
        try {
            PrepareDefaultDictionaries();
            // For the first scan: every image plugin loaded.
            QImageReader::supportedImageFormats();
        } catch (...) {
            // Only a head start: the main thread does the same work when it needs it.
        }
    });
}

StartupWarmup::~StartupWarmup() {
    Finish();
}

void StartupWarmup::Finish() {
    if (worker_.joinable()) worker_.join();
}

} // namespace mero
