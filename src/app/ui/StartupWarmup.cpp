#include "app/ui/StartupWarmup.h"

#include "dict/modDict.h"

#include <QFontDatabase>
#include <QImageReader>

namespace mero {

StartupWarmup::StartupWarmup() {
    worker_ = std::thread([] {
        try {
            QFontDatabase::families();
            QImageReader::supportedImageFormats();
            PrepareDefaultDictionaries();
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
