#include "viewer/AreaReduce.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace mero {

namespace {
// Where blue, green and red lie in the four bytes of a RGB32 pixel.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kBlue = 0, kGreen = 1, kRed = 2;
#else
constexpr int kBlue = 3, kGreen = 2, kRed = 1;
#endif
// The weighted sums of the colours of consecutive source columns, in integers of type Sum.
template <typename Sum>
void SumColumns(const uint16_t* at, const std::vector<uint32_t>& weights, double& b, double& g, double& r) {
    Sum sb = 0, sg = 0, sr = 0;
    for (size_t k = 0; k < weights.size(); ++k, at += 4) {
        const Sum w = weights[k];
        sb += w * at[kBlue];
        sg += w * at[kGreen];
        sr += w * at[kRed];
    }
    b = double(sb), g = double(sg), r = double(sr);
}

} // namespace

AreaReducer::AreaReducer(QRect part, QSize out)
    : part_(part), out_(out), result_(out, QImage::Format_RGB32),
      rows_(Spans(part.height(), out.height(), true)), columns_(Spans(part.width(), out.width(), false)),
      sums_(size_t(std::max(0, part.width())) * 4) {
    if (!result_.isNull()) resultBits_ = result_.bits();
}

std::vector<AreaReducer::Span> AreaReducer::Spans(int sourceLength, int outLength, bool toWhole) {
    std::vector<Span> spans(size_t(std::max(0, outLength)));
    if (outLength <= 0 || sourceLength <= 0) return spans;
    const double step = double(sourceLength) / outLength;
    for (int i = 0; i < outLength; ++i) {
        // The output pixel covers [from, to) of the source; the last one ends at the source's end.
        const double from = i * step;
        const double to = i + 1 == outLength ? sourceLength : (i + 1) * step;
        Span& s = spans[size_t(i)];
        s.first = std::min(sourceLength - 1, int(std::floor(from)));
        const int last = std::min(sourceLength - 1, std::max(s.first, int(std::ceil(to)) - 1));
        for (int p = s.first; p <= last; ++p) {
            const double cover = std::min<double>(to, p + 1) - std::max<double>(from, p);
            const double share = toWhole ? cover / (to - from) : cover;
            const auto w = uint32_t(std::lround(std::max(0.0, share) * 256));
            s.weights.push_back(w);
            s.total += w;
        }
        if (s.total == 0) {
            // A sliver too thin to weigh: the pixel it lies in.
            s.weights.assign(1, 1);
            s.weights.resize(size_t(last - s.first + 1), 0);
            s.total = 1;
        }
        if (toWhole && s.total != 256) {
            // Rounding left the shares a little off: the largest takes the difference.
            auto largest = std::max_element(s.weights.begin(), s.weights.end());
            *largest = uint32_t(int(*largest) + 256 - int(s.total));
            s.total = 256;
        }
        s.inverse = 1.0 / s.total;
    }
    return spans;
}

void AreaReducer::Advance(const QImage& src, int rowsReady) {
    while (nextOut_ < out_.height()) {
        const Span& rows = rows_[size_t(nextOut_)];
        const int lastRow = part_.top() + rows.first + int(rows.weights.size()) - 1;
        if (lastRow >= rowsReady) return;
        ReduceRow(src, nextOut_, sums_);
        ++nextOut_;
    }
}

void AreaReducer::ReduceRows(const QImage& src, int from, int to) {
    std::vector<uint16_t> sums(sums_.size());
    for (int y = std::max(0, from); y < std::min(to, out_.height()); ++y)
        ReduceRow(src, y, sums);
}

QImage AreaReducer::Reduce(const QImage& src, QRect part, QSize out) {
    AreaReducer reducer(part, out);
    if (!reducer.resultBits_) return QImage();
    // Two threads pay for their start from about a million source pixels on.
    const int half = qint64(part.width()) * part.height() >= 1'000'000 ? out.height() / 2 : 0;
    std::thread other;
    if (half > 0) other = std::thread([&] { reducer.ReduceRows(src, 0, half); });
    reducer.ReduceRows(src, half, out.height());
    if (other.joinable()) other.join();
    reducer.nextOut_ = out.height();
    return reducer.result_;
}

void AreaReducer::ReduceRow(const QImage& src, int y, std::vector<uint16_t>& sumsOfRow) {
    const Span& rows = rows_[size_t(y)];
    const size_t n = sumsOfRow.size();
    std::fill(sumsOfRow.begin(), sumsOfRow.end(), uint16_t(0));
    uint16_t* sums = sumsOfRow.data();
    for (size_t k = 0; k < rows.weights.size(); ++k) {
        const uint32_t w = rows.weights[k];
        if (w == 0) continue;
        const uchar* line = src.constScanLine(part_.top() + rows.first + int(k)) + size_t(part_.left()) * 4;
        // Byte by byte over the row (the three colours and the unused fourth byte alike), which
        // the compiler turns into vector code.
        // A row's shares add up to 256 and a byte is at most 255: the sums fit in 16 bits.
        const auto w16 = uint16_t(w);
        for (size_t i = 0; i < n; ++i)
            sums[i] = uint16_t(sums[i] + w16 * line[i]);
    }
    if (!resultBits_) return;
    auto* out = reinterpret_cast<QRgb*>(resultBits_ + qsizetype(y) * result_.bytesPerLine());
    for (int x = 0; x < out_.width(); ++x) {
        const Span& cols = columns_[size_t(x)];
        // At most 65280 times 256 per source column: 32 bits hold the sums of 256 columns.
        double b, g, r;
        const uint16_t* at = sums + size_t(cols.first) * 4;
        if (cols.weights.size() <= 256)
            SumColumns<uint32_t>(at, cols.weights, b, g, r);
        else
            SumColumns<uint64_t>(at, cols.weights, b, g, r);
        const double scale = cols.inverse / rows.total;
        out[x] = qRgb(int(r * scale + 0.5), int(g * scale + 0.5), int(b * scale + 0.5));
    }
}

} // namespace mero
