#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

namespace mero {

// Archive scans of 6000 x 8000 pixels and more exceed Qt's default 128 MB limit per image.
inline constexpr int kImageAllocationLimitMB = 2048;
void RaiseImageAllocationLimit();

// True for the extensions the standard picture loader takes ("jpg", "jpeg", "bmp", "gif").
bool IsStandardPictureFile(const QString& path);

// Loads a scan as a 32-bit RGB image; a null image when it cannot be read. When `reuse` holds an
// unshared image of the scan's size, the pixels are decoded into it, which spares the
// allocation (and the page faults) of a fresh 192 MB buffer for every scan of a unit.
// With `abandon`, the decode stops soon after it turns true and what it gives is garbage.
QImage LoadScanPicture(const QString& path, QImage* reuse = nullptr,
                       const std::atomic<bool>* abandon = nullptr);

// The image turned by (turns mod 4) quarter turns clockwise (-1 is 3) on an opaque black ground;
// a null image for 0 turns or an empty source, as there is nothing to do.
QImage RotatePicture(const QImage& src, int turns);

// Two scans side by side, aligned at the top edge; the lower one leaves black below it.
QImage ComposeSideBySide(const QImage& first, const QImage& second);
// The same from two files, read by `load`, holding at most one of them beside the result.
QImage ComposeSideBySide(const QString& first, const QString& second,
                         const std::function<QImage(const QString&)>& load);
// Two scan files side by side, each decoded straight into its place in `joined`, which is
// reused when it already has the pair's size (a pair shown again allocates nothing). On
// failure `joined` is null.
enum class PairDecode { Done, Unreadable, NoMemory };
PairDecode DecodePairInto(const QString& first, const QString& second, QImage& joined);

// Where the thumbnail of a scan is cached: folder + "/" + scan file name + ".jpg"; with no folder,
// the scan's own folder + "miniatury".
QString ThumbnailPath(const QString& scanPath, const QString& thumbFolder);

// A thumbnail fitted into 48 x 64. JPEG files are decoded at reduced scale, so this costs a
// fraction of a full decode. Null when the file cannot be read.
QImage MakeThumbnail(const QString& scanPath);

// The cached thumbnail when it exists and loads; otherwise one made from the scan and saved in
// the cache (folders created as needed; a failed save only costs the cache).
QImage LoadOrMakeThumbnail(const QString& scanPath, const QString& thumbFolder);

} // namespace mero
