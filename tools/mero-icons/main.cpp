// Writes the program's icon into an icon theme folder for installing:
// DIR/hicolor/<size>x<size>/apps/mero.png at every size the program draws.
#include "app/AppIconImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mero-icons DIR\n");
        return 2;
    }
    for (const int size : mero::kAppIconSizes) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(args[1]).arg(size);
        const QString file = dir + QStringLiteral("/mero.png");
        QImageWriter writer(file, "png");
        if (!QDir().mkpath(dir) || !writer.write(mero::DrawAppIcon(size))) {
            std::fprintf(stderr, "mero-icons: cannot write %s: %s\n", qPrintable(file),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
