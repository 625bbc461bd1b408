#include "engine/render/sdl/pixel_blend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// Eight pixels at a time where the processor has AVX2, chosen when the program runs; the same
// arithmetic as the four at a time below, lane for lane.
#if defined(__x86_64__) && defined(__GNUC__)
#define COINKEEP_BLEND_AVX2 1
#include <immintrin.h>
#endif

namespace engine::render {

namespace {

uint32_t blendPixel(uint32_t s, uint32_t t) {
    const uint32_t a = s >> 24;
    if (a == 0) {
        return t;
    }
    if (a == 255) {
        return s;
    }
    const uint32_t keep = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xff;
        const uint32_t tc = (t >> shift) & 0xff;
        out |= ((sc * a >> 8) + (tc * keep >> 8)) << shift;
    }
    const uint32_t ta = t >> 24;
    return out | (((a * 255 >> 8) + (ta * keep >> 8)) << 24);
}

// Each channel of `s` times the same channel of `tint` over 255, rounded down.
uint32_t tintPixel(uint32_t s, uint32_t tint) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= (((s >> shift) & 0xff) * ((tint >> shift) & 0xff) / 255u) << shift;
    }
    return out;
}

#if defined(__SSE2__)

// Two pixels widened to 16 bits a channel, blended as blendPixel() does.
__m128i blendWide(__m128i s, __m128i t, __m128i alphaLanes) {
    const __m128i all = _mm_set1_epi16(0xff);
    // The source is weighed by its alpha in the colour channels and by 255 in the alpha channel.
    __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, all));
    __m128i keep = _mm_xor_si128(alpha, all);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, weight), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(t, keep), 8));
}

// Four source pixels blended over the four target pixels at `target`.
inline void blendFour(__m128i s, uint32_t* target) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // The alpha channel of each of two pixels widened to 16 bits a channel.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i sourceAlpha = _mm_and_si128(s, full);
    const __m128i transparent = _mm_cmpeq_epi32(sourceAlpha, zero);
    const __m128i opaque = _mm_cmpeq_epi32(sourceAlpha, full);
    if (_mm_movemask_epi8(transparent) == 0xffff) {
        return;
    }
    if (_mm_movemask_epi8(opaque) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), s);
        return;
    }
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target));
    const __m128i low = blendWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero), alphaLanes);
    const __m128i high = blendWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero), alphaLanes);
    __m128i out = _mm_packus_epi16(low, high);
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    out = _mm_or_si128(_mm_and_si128(transparent, t), _mm_andnot_si128(transparent, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), out);
}

void blendRow(const uint32_t* source, uint32_t* target, int width) {
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        blendFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), target + i);
    }
    for (; i < width; ++i) {
        target[i] = blendPixel(source[i], target[i]);
    }
}

// Two pixels widened to 16 bits a channel, each channel times the tint's over 255, rounded down:
// x / 255 is (x + 1 + (x >> 8)) >> 8 for every product of two bytes.
__m128i tintWide(__m128i s, __m128i tintLanes) {
    const __m128i one = _mm_set1_epi16(1);
    const __m128i product = _mm_mullo_epi16(s, tintLanes);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)), 8);
}

void blendRowTinted(const uint32_t* source, uint32_t* target, int width, uint32_t tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i low = tintWide(_mm_unpacklo_epi8(s, zero), tintLanes);
        const __m128i high = tintWide(_mm_unpackhi_epi8(s, zero), tintLanes);
        blendFour(_mm_packus_epi16(low, high), target + i);
    }
    for (; i < width; ++i) {
        target[i] = blendPixel(tintPixel(source[i], tint), target[i]);
    }
}

#elif defined(__wasm_simd128__)

// The browser's four at a time: the same arithmetic as the SSE2 path above, lane for lane.

// Two pixels widened to 16 bits a channel, blended as blendPixel() does; `weight` and `keep` are the
// widened bytes of the source's alpha (255 in the alpha channel) and of 255 minus it.
v128_t blendWide(v128_t s, v128_t t, v128_t weight, v128_t keep) {
    return wasm_i16x8_add(wasm_u16x8_shr(wasm_i16x8_mul(s, weight), 8),
                          wasm_u16x8_shr(wasm_i16x8_mul(t, keep), 8));
}

// Four source pixels blended over the four target pixels at `target`.
inline void blendFour(v128_t s, uint32_t* target) {
    const v128_t full = wasm_u32x4_splat(0xff000000u);
    const v128_t sourceAlpha = wasm_v128_and(s, full);
    const v128_t transparent = wasm_i32x4_eq(sourceAlpha, wasm_i32x4_splat(0));
    const v128_t opaque = wasm_i32x4_eq(sourceAlpha, full);
    if (wasm_i32x4_all_true(transparent)) {
        return;
    }
    if (wasm_i32x4_all_true(opaque)) {
        wasm_v128_store(target, s);
        return;
    }
    const v128_t t = wasm_v128_load(target);
    // Every byte of a pixel set to its alpha; the source is weighed by 255 in the alpha channel.
    const v128_t alpha = wasm_i8x16_shuffle(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const v128_t weight = wasm_v128_or(alpha, full);
    const v128_t keep = wasm_v128_not(alpha);
    const v128_t low = blendWide(wasm_u16x8_extend_low_u8x16(s), wasm_u16x8_extend_low_u8x16(t),
                                 wasm_u16x8_extend_low_u8x16(weight), wasm_u16x8_extend_low_u8x16(keep));
    const v128_t high = blendWide(wasm_u16x8_extend_high_u8x16(s), wasm_u16x8_extend_high_u8x16(t),
                                  wasm_u16x8_extend_high_u8x16(weight), wasm_u16x8_extend_high_u8x16(keep));
    v128_t out = wasm_u8x16_narrow_i16x8(low, high);
    out = wasm_v128_bitselect(s, out, opaque);
    out = wasm_v128_bitselect(t, out, transparent);
    wasm_v128_store(target, out);
}

void blendRow(const uint32_t* source, uint32_t* target, int width) {
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        blendFour(wasm_v128_load(source + i), target + i);
    }
    for (; i < width; ++i) {
        target[i] = blendPixel(source[i], target[i]);
    }
}

// Two pixels widened to 16 bits a channel, each channel times the tint's over 255, rounded down, as
// tintWide() above does.
v128_t tintWide(v128_t s, v128_t tintLanes) {
    const v128_t product = wasm_i16x8_mul(s, tintLanes);
    return wasm_u16x8_shr(
        wasm_i16x8_add(wasm_i16x8_add(product, wasm_i16x8_splat(1)), wasm_u16x8_shr(product, 8)), 8);
}

void blendRowTinted(const uint32_t* source, uint32_t* target, int width, uint32_t tint) {
    const v128_t tintLanes = wasm_u16x8_extend_low_u8x16(wasm_u32x4_splat(tint));
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const v128_t s = wasm_v128_load(source + i);
        blendFour(wasm_u8x16_narrow_i16x8(tintWide(wasm_u16x8_extend_low_u8x16(s), tintLanes),
                                          tintWide(wasm_u16x8_extend_high_u8x16(s), tintLanes)),
                  target + i);
    }
    for (; i < width; ++i) {
        target[i] = blendPixel(tintPixel(source[i], tint), target[i]);
    }
}

#else

void blendRow(const uint32_t* source, uint32_t* target, int width) {
    for (int i = 0; i < width; ++i) {
        target[i] = blendPixel(source[i], target[i]);
    }
}

void blendRowTinted(const uint32_t* source, uint32_t* target, int width, uint32_t tint) {
    for (int i = 0; i < width; ++i) {
        target[i] = blendPixel(tintPixel(source[i], tint), target[i]);
    }
}

#endif

#if defined(COINKEEP_BLEND_AVX2)

__attribute__((target("avx2"), always_inline)) inline __m256i blendWide8(__m256i s, __m256i t,
                                                                         __m256i alphaLanes) {
    const __m256i all = _mm256_set1_epi16(0xff);
    __m256i alpha =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m256i weight =
        _mm256_or_si256(_mm256_andnot_si256(alphaLanes, alpha), _mm256_and_si256(alphaLanes, all));
    __m256i keep = _mm256_xor_si256(alpha, all);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, weight), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(t, keep), 8));
}

// Eight source pixels blended over the eight target pixels at `target`. Unpacking and packing work
// within each half of the register, so the pixels come back in their order.
__attribute__((target("avx2"), always_inline)) inline void blendEight(__m256i s, uint32_t* target) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i sourceAlpha = _mm256_and_si256(s, full);
    const __m256i transparent = _mm256_cmpeq_epi32(sourceAlpha, zero);
    const __m256i opaque = _mm256_cmpeq_epi32(sourceAlpha, full);
    if (_mm256_movemask_epi8(transparent) == -1) {
        return;
    }
    auto* at = reinterpret_cast<__m256i*>(target);
    if (_mm256_movemask_epi8(opaque) == -1) {
        _mm256_storeu_si256(at, s);
        return;
    }
    const __m256i t = _mm256_loadu_si256(at);
    const __m256i low = blendWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(t, zero), alphaLanes);
    const __m256i high = blendWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(t, zero), alphaLanes);
    __m256i out = _mm256_packus_epi16(low, high);
    out = _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, out));
    out = _mm256_or_si256(_mm256_and_si256(transparent, t), _mm256_andnot_si256(transparent, out));
    _mm256_storeu_si256(at, out);
}

__attribute__((target("avx2"))) void blendRowAvx2(const uint32_t* source, uint32_t* target, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        blendEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), target + i);
    }
    blendRow(source + i, target + i, width - i);
}

__attribute__((target("avx2"), always_inline)) inline __m256i tintWide8(__m256i wide, __m256i tintLanes) {
    const __m256i product = _mm256_mullo_epi16(wide, tintLanes);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(1)), _mm256_srli_epi16(product, 8)), 8);
}

__attribute__((target("avx2"))) void blendRowTintedAvx2(const uint32_t* source, uint32_t* target, int width,
                                                        uint32_t tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tintLanes = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), zero);
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        blendEight(_mm256_packus_epi16(tintWide8(_mm256_unpacklo_epi8(s, zero), tintLanes),
                                       tintWide8(_mm256_unpackhi_epi8(s, zero), tintLanes)),
                   target + i);
    }
    blendRowTinted(source + i, target + i, width - i, tint);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

// Rows of a picture and of the output lie a stride apart, too far for the processor to guess them
// from a short row: the rows a little ahead are asked for while each row is blended by `blendOne`.
template <typename BlendOne>
void blendRows(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride, int width,
               int height, BlendOne blendOne) {
    if (width <= 0) {
        return;
    }
    constexpr int AHEAD = 4;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        if (row + AHEAD < height) {
            const auto* nextSource = reinterpret_cast<const char*>(source + (row + AHEAD) * sourceStride);
            const auto* nextTarget = reinterpret_cast<const char*>(target + (row + AHEAD) * targetStride);
            for (size_t offset = 0; offset < rowBytes + 63; offset += 64) {
                __builtin_prefetch(nextSource + std::min(offset, rowBytes - 1));
                __builtin_prefetch(nextTarget + std::min(offset, rowBytes - 1), 1);
            }
        }
        blendOne(source + row * sourceStride, target + row * targetStride);
    }
}

}  // namespace

bool& blendEightAtATime() {
#if defined(COINKEEP_BLEND_AVX2)
    static bool enabled = hasAvx2();
#else
    static bool enabled = false;
#endif
    return enabled;
}

void blendPixelsOver(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                     int width, int height) {
#if defined(COINKEEP_BLEND_AVX2)
    if (blendEightAtATime()) {
        blendRows(source, sourceStride, target, targetStride, width, height,
                  [width](const uint32_t* from, uint32_t* to) { blendRowAvx2(from, to, width); });
        return;
    }
#endif
    blendRows(source, sourceStride, target, targetStride, width, height,
              [width](const uint32_t* from, uint32_t* to) { blendRow(from, to, width); });
}

void blendTintedPixelsOver(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                           int width, int height, uint32_t tint) {
#if defined(COINKEEP_BLEND_AVX2)
    if (blendEightAtATime()) {
        blendRows(
            source, sourceStride, target, targetStride, width, height,
            [width, tint](const uint32_t* from, uint32_t* to) { blendRowTintedAvx2(from, to, width, tint); });
        return;
    }
#endif
    blendRows(source, sourceStride, target, targetStride, width, height,
              [width, tint](const uint32_t* from, uint32_t* to) { blendRowTinted(from, to, width, tint); });
}

void argbToRgbaBytes(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                     int width, int height) {
    for (int row = 0; row < height; ++row) {
        const uint32_t* from = source + row * sourceStride;
        uint32_t* to = target + row * targetStride;
        int i = 0;
#if defined(__wasm_simd128__)
        for (; i + 4 <= width; i += 4) {
            const v128_t pixels = wasm_v128_load(from + i);
            wasm_v128_store(to + i, wasm_i8x16_shuffle(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11,
                                                       14, 13, 12, 15));
        }
#endif
        // Red and blue change places; in memory, a little-endian ARGB pixel is blue, green, red, alpha.
        for (; i < width; ++i) {
            const uint32_t pixel = from[i];
            to[i] = (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
        }
    }
}

}  // namespace engine::render
