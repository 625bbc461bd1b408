#include "engine/render/sdl/pixel_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace engine::render {
namespace {

// Runs `check` with the blends taking four pixels at a time and, where the processor can, eight.
template <typename Check>
void atEveryWidth(Check check) {
    const bool eight = blendEightAtATime();
    for (bool wide : {false, eight}) {
        SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
        blendEightAtATime() = wide;
        check();
    }
    blendEightAtATime() = eight;
}

// What SDL's blitter gives for ARGB pixels with alpha. The desktop's SDL blends them with its vector
// code, whose rounding ours follows; the browser's SDL is built without that code and rounds otherwise,
// so there the pixels come from the rule of pixel_blend.h, worked out a channel at a time.
void blendBySdl(const uint32_t* source, int sourceStride, uint32_t* target, int targetStride, int width,
                int height) {
#if defined(__EMSCRIPTEN__)
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t s = source[y * sourceStride + x];
            uint32_t& t = target[y * targetStride + x];
            const uint32_t a = s >> 24;
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t weight = shift == 24 ? 255 : a;
                out |= ((((s >> shift) & 0xff) * weight >> 8) + (((t >> shift) & 0xff) * (255 - a) >> 8))
                       << shift;
            }
            t = a == 0 ? t : (a == 255 ? s : out);
        }
    }
#else
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(source), width, height, 32,
                                                           sourceStride * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(target, width, height, 32, targetStride * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(from && to) << SDL_GetError();
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
#endif
}

// The blend matches SDL's own blitter for ARGB pixels with alpha to the bit: every alpha over a
// spread of colours, the transparent and opaque shortcuts, rows whose length is no multiple of the
// pixels done at a time, and strides wider than the rows.
TEST(PixelBlend, MatchesSdlsBlitterToTheBit) {
    constexpr int WIDTH = 67;
    constexpr int HEIGHT = 300;
    constexpr int SOURCE_STRIDE = WIDTH + 5;
    constexpr int TARGET_STRIDE = WIDTH + 3;
    std::mt19937 random(7);
    std::vector<uint32_t> source(static_cast<size_t>(SOURCE_STRIDE) * HEIGHT);
    std::vector<uint32_t> target(static_cast<size_t>(TARGET_STRIDE) * HEIGHT);
    for (size_t i = 0; i < source.size(); ++i) {
        uint32_t alpha = i % 5 == 0 ? 0 : (i % 7 == 0 ? 255 : (i / 3) % 256);
        // Runs of fully transparent and fully opaque pixels too, as pictures have them.
        if ((i / 8) % 6 == 1) {
            alpha = 0;
        } else if ((i / 8) % 6 == 2) {
            alpha = 255;
        }
        source[i] = (alpha << 24) | (random() & 0xffffff);
    }
    for (uint32_t& pixel : target) {
        pixel = random();
    }

    std::vector<uint32_t> expected = target;
    ASSERT_NO_FATAL_FAILURE(
        blendBySdl(source.data(), SOURCE_STRIDE, expected.data(), TARGET_STRIDE, WIDTH, HEIGHT));

    const std::vector<uint32_t> background = target;
    atEveryWidth([&] {
        target = background;
        blendPixelsOver(source.data(), SOURCE_STRIDE, target.data(), TARGET_STRIDE, WIDTH, HEIGHT);
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < TARGET_STRIDE; ++x) {
                size_t i = static_cast<size_t>(y) * TARGET_STRIDE + x;
                if (target[i] != expected[i] && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << target[i]
                                  << " instead of " << expected[i] << " (source "
                                  << source[static_cast<size_t>(y) * SOURCE_STRIDE + x] << ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    });
}

// Blending with a tint gives what blending a copy tinted channel by channel (c * t / 255, rounded
// down, as the renderer's tinted copies are made) gives, for fades, colour tints and full tints.
TEST(PixelBlend, ATintedBlendEqualsTheBlendOfATintedCopy) {
    constexpr int WIDTH = 37;
    constexpr int HEIGHT = 9;
    constexpr int STRIDE = WIDTH + 2;
    std::mt19937 random(11);
    std::vector<uint32_t> source(static_cast<size_t>(STRIDE) * HEIGHT);
    std::vector<uint32_t> background(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t alpha = i % 4 == 0 ? 0 : (i % 4 == 1 ? 255 : random() & 0xff);
        source[i] = (alpha << 24) | (random() & 0xffffff);
        background[i] = random();
    }
    for (uint32_t tint :
         {0xff000000u, 0x00ffffffu, 0x55ffffffu, 0xffffffffu, 0xff80c040u, 0x01020304u, 0xfe7f01ffu}) {
        std::vector<uint32_t> copy(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                pixel |= (((source[i] >> shift) & 0xff) * ((tint >> shift) & 0xff) / 255u) << shift;
            }
            copy[i] = pixel;
        }
        std::vector<uint32_t> expected = background;
        blendPixelsOver(copy.data(), STRIDE, expected.data(), STRIDE, WIDTH, HEIGHT);
        atEveryWidth([&] {
            std::vector<uint32_t> target = background;
            blendTintedPixelsOver(source.data(), STRIDE, target.data(), STRIDE, WIDTH, HEIGHT, tint);
            EXPECT_EQ(target, expected) << std::hex << "tint " << tint;
        });
    }
}

// The canvas's byte order is SDL's RGBA32, to the bit, whatever the row's length and the strides.
TEST(PixelBlend, ArgbToRgbaBytesIsSdlsConversion) {
    for (int width : {1, 3, 4, 5, 67}) {
        constexpr int HEIGHT = 5;
        const int sourceStride = width + 3;
        const int targetStride = width + 1;
        std::mt19937 random(static_cast<unsigned>(width));
        std::vector<uint32_t> source(static_cast<size_t>(sourceStride) * HEIGHT);
        for (uint32_t& pixel : source) {
            pixel = random();
        }
        std::vector<uint32_t> expected(static_cast<size_t>(targetStride) * HEIGHT, 0x12345678u);
        std::vector<uint32_t> target = expected;
        ASSERT_EQ(SDL_ConvertPixels(width, HEIGHT, SDL_PIXELFORMAT_ARGB8888, source.data(), sourceStride * 4,
                                    SDL_PIXELFORMAT_RGBA32, expected.data(), targetStride * 4),
                  0)
            << SDL_GetError();
        argbToRgbaBytes(source.data(), sourceStride, target.data(), targetStride, width, HEIGHT);
        EXPECT_EQ(target, expected) << "width " << width;
    }
}

}  // namespace
}  // namespace engine::render
