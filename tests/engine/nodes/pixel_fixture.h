#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>

#include "engine/base/missing_assets.h"
#include "engine/base/ref.h"
#include "engine/platform/file_service.h"
#include "engine/render/font_locator.h"
#include "engine/render/image_io.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace engine {

// A fresh Director, a headless software renderer of 64 x 64 pixels showing 64 design units across
// (one pixel a unit), and a temporary asset folder that is the only search path, with no missing asset
// counted yet.
class PixelTest : public ::testing::Test {
  public:
    using Pixel = std::array<int, 4>;

  protected:
    void SetUp() override {
        Director::resetInstance();
        std::string error;
        renderer = render::SdlRenderer::createHeadless(64, 64, error);
        ASSERT_TRUE(renderer) << error;
        renderer->setDesignWidth(64);
        char pattern[] = "/tmp/ck_nodes_XXXXXX";
        dir = mkdtemp(pattern);
        platform::FileService::getInstance().setSearchPaths({dir});
        // Fonts are looked up afresh in the new folder, and a missing one is reported again.
        render::FontLocator::resetInstance();
        resetMissingAssets();
    }
    void TearDown() override {
        ReleasePool::drain();
        Director::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    // Draws `node` alone over black and keeps the frame.
    void drawAlone(Node* node) {
        renderer->beginFrame({0, 0, 0, 255});
        node->visit(*renderer, AffineTransform::identity());
        ASSERT_TRUE(renderer->readPixels(frame));
    }
    // The pixel at design (x, y), y up.
    Pixel at(int x, int y) const {
        const uint8_t* p = &frame.pixels[(static_cast<size_t>(63 - y) * 64 + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void expectAt(int x, int y, const Pixel& want, const std::string& what, int tolerance = 3) const {
        Pixel got = at(x, y);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], want[i], tolerance) << what << " at (" << x << ", " << y << ") channel " << i
                                                    << " got " << got[0] << "," << got[1] << "," << got[2];
        }
    }
    void writePng(const std::string& name, const render::RgbaImage& image) {
        std::string error;
        ASSERT_TRUE(render::savePng(image, dir + "/" + name, error)) << error;
    }

  public:
    // A picture of `cells` solid cells of `cellW` x `cellH` side by side, in the given colours.
    static render::RgbaImage cellStrip(const std::vector<Pixel>& cells, int cellW, int cellH) {
        render::RgbaImage image{static_cast<int>(cells.size()) * cellW, cellH, {}};
        for (int y = 0; y < cellH; ++y) {
            for (const Pixel& c : cells) {
                for (int x = 0; x < cellW; ++x) {
                    image.pixels.insert(image.pixels.end(),
                                        {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                         static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[3])});
                }
            }
        }
        return image;
    }

  protected:
    std::unique_ptr<render::SdlRenderer> renderer;
    render::RgbaImage frame;
    std::string dir;
};

}  // namespace engine
