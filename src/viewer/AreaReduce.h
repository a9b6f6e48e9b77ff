#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace mero {

// Shrinks a rectangle of a 32-bit image to a smaller size by averaging the source area that
// each output pixel covers, fractions of pixels at its edges included. It takes the source row
// by row as the rows become ready, so that the shrinking of a scan can follow its decoding on
// another thread and be finished a moment after the last row.
class AreaReducer {
public:
    // `part` lies within the source; `out` is no larger than it in either direction.
    AreaReducer(QRect part, QSize out);

    // Reduces every output row whose source rows are all among the first `rowsReady` rows of
    // `src` (a RGB32 image at least as large as the part reaches). Rows are not read twice.
    void Advance(const QImage& src, int rowsReady);
    bool Finished() const { return nextOut_ >= out_.height(); }
    // The output, complete once Finished().
    const QImage& Result() const { return result_; }

    // Output rows [from, to) from a source whose rows are all there. Threads may do this at
    // once for rows that do not overlap (each with its own sums), but not beside Advance().
    void ReduceRows(const QImage& src, int from, int to);
    // The whole shrinking at once; a large one shares its rows between two threads.
    static QImage Reduce(const QImage& src, QRect part, QSize out);

private:
    struct Span {
        int first = 0;                 // first source pixel (row or column) of the output pixel
        std::vector<uint32_t> weights; // its share of each source pixel, in 1/256
        uint32_t total = 0;            // the sum of the weights
        double inverse = 0;            // 1 / total
    };
    // With `toWhole`, the shares of each output pixel are parts of the whole pixel and add up
    // to 256; else each is the part of the source pixel covered.
    static std::vector<Span> Spans(int sourceLength, int outLength, bool toWhole);
    void ReduceRow(const QImage& src, int y, std::vector<uint16_t>& sums);

    QRect part_;
    QSize out_;
    QImage result_;
    uchar* resultBits_ = nullptr; // taken once, so that threads writing rows never detach it
    std::vector<Span> rows_, columns_;
    std::vector<uint16_t> sums_; // per source column and channel, for the row at hand
    int nextOut_ = 0;
};

} // namespace mero
