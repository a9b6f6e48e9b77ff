#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

namespace mero {

// Decodes a JPEG file of colour (YCbCr or RGB) or grey pixels into a RGB32 image, telling
// `rowsDone` how many rows are ready as the decoding goes (from the thread that calls this).
// `into` is decoded into when it is an unshared RGB32 image of the file's size, else replaced.
// Gives false, with `into` as it was (but for its pixels when it was decoded into), for a file
// this reader does not take (not a JPEG, CMYK pixels, a picture larger than the image allocation
// limit) or cannot read to its end without an error or a warning (a file cut short, damaged
// data); the standard picture loader decides about those as it always did.
// With `abandon`, the decode stops between rows soon after it turns true and gives false.
bool DecodeJpegRows(const QString& path, QImage& into, const std::function<void(int rowsDone)>& rowsDone,
                    const std::atomic<bool>* abandon = nullptr);

// Decodes the JPEG file as DecodeJpegRows does and, on a second thread meanwhile, shrinks the
// rectangle `part` of it to `reducedSize` (an area average, see AreaReducer) into `reduced`,
// finished a moment after the decoding. Gives a null image, with `reuse` as it was, where
// DecodeJpegRows gives false; `reduced` is then null too.
QImage DecodeJpegAndReduce(const QString& path, QImage* reuse, QRect part, QSize reducedSize,
                           QImage& reduced);

} // namespace mero
