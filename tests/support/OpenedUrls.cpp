/*
 * Registers as the desktop handler for one scheme and appends each requested address to urls until
 * it is destroyed.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>

namespace mero::test {

OpenedUrls::OpenedUrls(const QString& scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme_, this, "open");
}

OpenedUrls::~OpenedUrls() {
    QDesktopServices::unsetUrlHandler(scheme_);
}

void OpenedUrls::open(const QUrl& url) {
    urls.append(url);
}

} // namespace mero::test
