/*
 * Builds synthetic scan pages, a unit's entry table with those pages saved as files, and a colour
 * comparison with a tolerance for the viewer tests. MakeUnitTable takes one entry per number from
 * UnitScanEntry and writes MakeScanImage output to that entry's ScanRelPath, which is relative, so
 * the files land under the current directory. The number both shifts the text lines and is printed
 * in the middle, so pages tell themselves apart.
 */
#include "ViewerTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

namespace mero::test {

QImage MakeScanImage(int w, int h, int number) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(236, 228, 205));
    QPainter p(&img);
    // Each corner block is an eighth of the side but at least 2 px: 400 × 300 gives 50 × 37.
    const int bw = std::max(2, w / 8), bh = std::max(2, h / 8);
    p.fillRect(0, 0, bw, bh, QColor(255, 0, 0));
    p.fillRect(w - bw, 0, bw, bh, QColor(0, 255, 0));
    p.fillRect(0, h - bh, bw, bh, QColor(0, 0, 255));
    p.fillRect(w - bw, h - bh, bw, bh, QColor(255, 255, 0));
    p.setPen(QColor(60, 50, 40));
    const int lineGap = std::max(4, h / 20);
    // Line starts depend on y and number, so pages with different numbers differ in their ruling
    // as well as in their printed digit.
    for (int y = bh + lineGap; y < h - bh - lineGap / 2; y += lineGap)
        p.drawLine(bw / 2 + (y * 7 + number * 13) % std::max(1, w / 5), y,
                   w - bw / 2 - (y * 3) % std::max(1, w / 4), y);
    QFont f = p.font();
    f.setPixelSize(std::max(8, h / 6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(90, 30, 30));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(number));
    return img;
}

bool SaveScan(const QString& path, const QImage& img, int quality) {
    // The parent folders are created first, so writing to a path under a new folder works.
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter w(path);
    w.setQuality(quality);
    return w.write(img);
}

IndexEntry UnitScanEntry(int picnum) {
    return MakeScanEntry(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("1"),
                         QStringLiteral("7"), QStringLiteral("99"), QStringLiteral("/a/b%1/").arg(picnum),
                         picnum, QStringLiteral("tester"));
}

EntryTable MakeUnitTable(int scans, int w, int h, const QList<int>& missing) {
    EntryTable t;
    for (int n = 1; n <= scans; ++n) {
        IndexEntry e = UnitScanEntry(n);
        e.changed = false;
        t.append(e);
        // Numbers listed in missing get a table entry but no file.
        if (!missing.contains(n)) SaveScan(ScanRelPath(e), MakeScanImage(w, h, n));
    }
    return t;
}

// Each channel is compared separately against the limit; alpha is ignored.
bool CloseTo(QRgb px, QColor c, int tol) {
    return std::abs(qRed(px) - c.red()) <= tol && std::abs(qGreen(px) - c.green()) <= tol &&
           std::abs(qBlue(px) - c.blue()) <= tol;
}

} // namespace mero::test
