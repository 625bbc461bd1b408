#include "desktop/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace desktop {

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;
// One half in each of the two channels that a word holds while they are mixed.
constexpr uint32_t HALVES = 0x00800080u;

// Each channel of `a` and `b` mixed as (a * (256 - w) + b * w + 128) >> 8, rounded, two channels a
// multiply: the sums of a channel stay below 2^16, so the two packed in one word never reach each other.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t redBlue = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + HALVES) >> 8) & 0x00FF00FFu;
    const uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + HALVES) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

#if defined(__SSE2__)
// mix() of eight channels, widened to 16 bits, by weights of 16 bits.
__m128i mixLanes(__m128i a, __m128i b, __m128i weightA, __m128i weightB) {
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, weightA), _mm_mullo_epi16(b, weightB));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
#endif

// `count` pixels of two rows mixed by `w` into `out`, to the bit as mix() does, four at a time where
// the processor has SSE2.
void mixRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightA = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i weightB = _mm_set1_epi16(static_cast<short>(w));
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low =
            mixLanes(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero), weightA, weightB);
        const __m128i high =
            mixLanes(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero), weightA, weightB);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) {
        out[x] = mix(a[x], b[x], w);
    }
}

#if defined(__SSE2__)
// Whether the sixteen pixels at `a` and at `b` are the same.
bool sameSixteen(const uint32_t* a, const uint32_t* b) {
    const auto* va = reinterpret_cast<const __m128i*>(a);
    const auto* vb = reinterpret_cast<const __m128i*>(b);
    const __m128i same =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(va), _mm_loadu_si128(vb)),
                                    _mm_cmpeq_epi32(_mm_loadu_si128(va + 1), _mm_loadu_si128(vb + 1))),
                      _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(va + 2), _mm_loadu_si128(vb + 2)),
                                    _mm_cmpeq_epi32(_mm_loadu_si128(va + 3), _mm_loadu_si128(vb + 3))));
    return _mm_movemask_epi8(same) == 0xFFFF;
}
#endif

// The first pixel of [from, to) where rows `a` and `b` differ, or `to` where none does; sixteen pixels a
// compare where the processor has SSE2.
int firstDifference(const uint32_t* a, const uint32_t* b, int from, int to) {
    int x = from;
#if defined(__SSE2__)
    while (x + 16 <= to && sameSixteen(a + x, b + x)) {
        x += 16;
    }
#endif
    while (x < to && a[x] == b[x]) {
        ++x;
    }
    return x;
}

// One past the last pixel of [from, to) where rows `a` and `b` differ, or `from` where none does.
int lastDifference(const uint32_t* a, const uint32_t* b, int from, int to) {
    int end = to;
#if defined(__SSE2__)
    while (end - 16 >= from && sameSixteen(a + end - 16, b + end - 16)) {
        end -= 16;
    }
#endif
    while (end > from && a[end - 1] == b[end - 1]) {
        --end;
    }
    return end;
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::mapAxis(int from, int to) {
    // Pixel centres onto pixel centres, in 1/256 of a picture pixel, held inside the picture.
    std::vector<Tap> taps(static_cast<size_t>(to));
    const int64_t last = static_cast<int64_t>(from - 1) * 256;
    for (int i = 0; i < to; ++i) {
        const int64_t at =
            (static_cast<int64_t>(2 * i + 1) * from * 256) / (2 * static_cast<int64_t>(to)) - 128;
        const int64_t held = std::clamp<int64_t>(at, 0, last);
        const int first = static_cast<int>(held >> 8);
        taps[static_cast<size_t>(i)] = {first, std::min(first + 1, from - 1),
                                        static_cast<uint32_t>(held & 255)};
    }
    return taps;
}

void PictureScaler::setSizes(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    _pictureWidth = std::max(1, pictureWidth);
    _pictureHeight = std::max(1, pictureHeight);
    _outputWidth = std::max(1, outputWidth);
    _outputHeight = std::max(1, outputHeight);
    _columns = mapAxis(_pictureWidth, _outputWidth);
    _rows = mapAxis(_pictureHeight, _outputHeight);
    _columnWeights.clear();
    for (const Tap& column : _columns) {
        _columnWeights.insert(_columnWeights.end(), 4, static_cast<uint16_t>(column.weight));
    }
    _kept.assign(static_cast<size_t>(_pictureWidth) * static_cast<size_t>(_pictureHeight), 0);
    _changed.assign(static_cast<size_t>(_pictureHeight), 1);
    _changedFirst.assign(static_cast<size_t>(_pictureHeight), 0);
    _changedEnd.assign(static_cast<size_t>(_pictureHeight), _pictureWidth);
    _blended.assign(static_cast<size_t>(_pictureWidth), 0);
    _whole = true;
}

void PictureScaler::scaleRow(const uint32_t* picture, size_t pictureStride, int row, int left, int right,
                             uint32_t* out) {
    const Tap& tap = _rows[static_cast<size_t>(row)];
    const uint32_t* source = picture + static_cast<size_t>(tap.first) * pictureStride;
    if (tap.weight != 0) {
        // Only the picture's columns that the output's columns [left, right) read.
        const int from = _columns[static_cast<size_t>(left)].first;
        const int to = _columns[static_cast<size_t>(right - 1)].second + 1;
        mixRows(source + from, picture + static_cast<size_t>(tap.second) * pictureStride + from, tap.weight,
                _blended.data() + from, to - from);
        source = _blended.data();
    }
    int x = left;
#if defined(__SSE2__)
    // Four output pixels at a time: their eight neighbours gathered, mixed by the four columns' weights
    // (each spread over its pixel's four channels in `_columnWeights`).
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(OPAQUE));
    const Tap* columns = _columns.data();
    for (; x + 4 <= right; x += 4) {
        const Tap* c = columns + x;
        const __m128i first =
            _mm_set_epi32(static_cast<int>(source[c[3].first]), static_cast<int>(source[c[2].first]),
                          static_cast<int>(source[c[1].first]), static_cast<int>(source[c[0].first]));
        const __m128i second =
            _mm_set_epi32(static_cast<int>(source[c[3].second]), static_cast<int>(source[c[2].second]),
                          static_cast<int>(source[c[1].second]), static_cast<int>(source[c[0].second]));
        const auto* weights =
            reinterpret_cast<const __m128i*>(_columnWeights.data() + static_cast<size_t>(x) * 4);
        const __m128i weightLow = _mm_loadu_si128(weights);
        const __m128i weightHigh = _mm_loadu_si128(weights + 1);
        const __m128i low = mixLanes(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero),
                                     _mm_sub_epi16(full, weightLow), weightLow);
        const __m128i high = mixLanes(_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero),
                                      _mm_sub_epi16(full, weightHigh), weightHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < right; ++x) {
        const Tap& column = _columns[static_cast<size_t>(x)];
        out[x] = mix(source[column.first], source[column.second], column.weight) | OPAQUE;
    }
}

bool PictureScaler::keepRow(const uint32_t* now, int y) {
    uint32_t* kept = _kept.data() + static_cast<size_t>(y) * static_cast<size_t>(_pictureWidth);
    const int width = _pictureWidth;
    int first = 0;
    int end = width;
    if (!_whole) {
        // From the left to the first change, then from the right to the last: each pixel is read once.
        first = firstDifference(now, kept, 0, width);
        if (first == width) {
            return false;
        }
        end = lastDifference(now, kept, first + 1, width);
    }
    std::memcpy(kept + first, now + first, static_cast<size_t>(end - first) * sizeof(uint32_t));
    _changedFirst[static_cast<size_t>(y)] = first;
    _changedEnd[static_cast<size_t>(y)] = end;
    return true;
}

std::vector<PictureScaler::Rows> PictureScaler::update(const uint32_t* picture, size_t pictureStride,
                                                       uint32_t* output, size_t outputStride) {
    for (int y = 0; y < _pictureHeight; ++y) {
        _changed[static_cast<size_t>(y)] =
            keepRow(picture + static_cast<size_t>(y) * pictureStride, y) ? 1 : 0;
    }
    _whole = false;
    std::vector<Rows> written;
    for (int y = 0; y < _outputHeight; ++y) {
        const Tap& tap = _rows[static_cast<size_t>(y)];
        int first = _pictureWidth;
        int end = 0;
        for (const int read : {tap.first, tap.second}) {
            if (_changed[static_cast<size_t>(read)]) {
                first = std::min(first, _changedFirst[static_cast<size_t>(read)]);
                end = std::max(end, _changedEnd[static_cast<size_t>(read)]);
            }
        }
        if (first >= end) {
            continue;
        }
        // The output columns that read a changed column: both maps only grow from left to right.
        const auto left = std::partition_point(_columns.begin(), _columns.end(),
                                               [first](const Tap& column) { return column.second < first; });
        const auto right = std::partition_point(left, _columns.end(),
                                                [end](const Tap& column) { return column.first < end; });
        const Rows row{y, y + 1, static_cast<int>(left - _columns.begin()),
                       static_cast<int>(right - _columns.begin())};
        if (row.left >= row.right) {
            continue;
        }
        scaleRow(_kept.data(), static_cast<size_t>(_pictureWidth), y, row.left, row.right,
                 output + static_cast<size_t>(y) * outputStride);
        if (!written.empty() && written.back().end == y) {
            written.back().end = y + 1;
            written.back().left = std::min(written.back().left, row.left);
            written.back().right = std::max(written.back().right, row.right);
        } else {
            written.push_back(row);
        }
    }
    return written;
}

}  // namespace desktop
