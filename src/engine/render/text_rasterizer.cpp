/*
 * Turns a string and its style into an RGBA picture with SDL_ttf. The layout step breaks the text
 * into lines and works out line widths and picture size; measuring returns that size and rendering
 * draws into it, so the two agree. Fonts are looked up by file and index, and the one open face of
 * each is switched to the wanted size and outline right before it is used. The last layout is
 * remembered, so drawing a text that was just measured does not break its lines again.
 */
#include "engine/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "engine/base/service.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/render/font_locator.h"
#include "engine/render/line_breaker.h"

namespace engine::render {

namespace {

// The outcome is worked out once and kept, so a failed start of SDL_ttf is not tried again. A
// library that is already running is used as it is.
bool ensureTtf() {
    static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ready;
}

// `src` composed over `dst` at (x, y) from the top left, straight alpha.
void composeOver(RgbaImage& dst, SDL_Surface* src, int x, int y) {
    // The text renderer gives ARGB8888; anything else is converted first.
    SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return;
    }
    SDL_LockSurface(argb);
    // Clips the columns to the picture. With x = -3, a surface 10 wide and a picture 5 wide,
    // columns 3 to 7 are taken and land on 0 to 4.
    int firstCol = std::max(0, -x);
    int lastCol = std::min(argb->w, dst.width - x);
    for (int row = 0; row < argb->h; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst.height) {
            continue;
        }
        // Rows are stepped by the pitch in bytes, since a surface row may be padded beyond its
        // pixels.
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                             size_t(row) * argb->pitch);
        uint8_t* rowStart = &dst.pixels[static_cast<size_t>(dy) * dst.width * 4];
        for (int col = firstCol; col < lastCol; ++col) {
            uint32_t p = line[col];
            uint32_t sa = p >> 24;
            if (sa == 0) {
                continue;
            }
            uint32_t sr = (p >> 16) & 0xff, sg = (p >> 8) & 0xff, sb = p & 0xff;
            uint8_t* d = rowStart + static_cast<ptrdiff_t>(x + col) * 4;
            uint32_t da = d[3];
            // An opaque source hides what is below, and an empty destination has no colour to mix
            // in, so both are plain copies.
            if (sa == 255 || da == 0) {
                d[0] = static_cast<uint8_t>(sr);
                d[1] = static_cast<uint8_t>(sg);
                d[2] = static_cast<uint8_t>(sb);
                d[3] = static_cast<uint8_t>(sa);
                continue;
            }
            // In units of 1/255^2: the source's weight sa * 255, the destination's da * (255 - sa).
            uint32_t ws = sa * 255;
            uint32_t wd = da * (255 - sa);
            // Not zero, because sa is at least 1 here. Half-transparent white (sa 128) over opaque
            // black gives 32640 + 32385 = 65025, hence colour 128 and alpha 255.
            uint32_t total = ws + wd;
            d[0] = static_cast<uint8_t>((sr * ws + d[0] * wd + total / 2) / total);
            d[1] = static_cast<uint8_t>((sg * ws + d[1] * wd + total / 2) / total);
            d[2] = static_cast<uint8_t>((sb * ws + d[2] * wd + total / 2) / total);
            d[3] = static_cast<uint8_t>((total + 127) / 255);
        }
    }
    SDL_UnlockSurface(argb);
    // Only a converted copy is freed here; `src` stays with the caller.
    if (argb != src) {
        SDL_FreeSurface(argb);
    }
}

// The caller frees the surface. An empty line gives null, as does a failed rendering, and callers
// then skip the line while it still takes up its height.
SDL_Surface* renderLine(TTF_Font* font, const std::string& line, const Color4B& color) {
    if (line.empty()) {
        return nullptr;
    }
    return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
}

}  // namespace

namespace {
// Built at the first call, so it does not depend on the order in which static objects are set up.
engine::ServiceSlot<TextRasterizer>& slot() {
    static engine::ServiceSlot<TextRasterizer> slot([] { return std::make_unique<TextRasterizer>(); });
    return slot;
}
}  // namespace

TextRasterizer& TextRasterizer::getInstance() {
    return slot().get();
}

void TextRasterizer::setInstance(TextRasterizer* instance) {
    slot().install(instance);
}

void TextRasterizer::resetInstance() {
    slot().reset();
}

TextRasterizer::~TextRasterizer() {
    closeFonts();
}

void TextRasterizer::closeFonts() {
    // The remembered layout points at a face in `_fonts`. A face opened later could get the same
    // address and match it by mistake.
    _hasLastLayout = false;
    for (auto& [key, face] : _fonts) {
        // Entries without a font are failed openings. Once SDL_ttf has been shut down its fonts
        // must not be closed any more, so they are just dropped.
        if (face.font && TTF_WasInit()) {
            TTF_CloseFont(face.font);
        }
    }
    _fonts.clear();
}

TextRasterizer::FontUse TextRasterizer::font(const TextStyle& style, int outline) {
    if (!ensureTtf()) {
        return {};
    }
    FontFace located = FontLocator::getInstance().locate(style.font);
    if (located.path.empty()) {
        return {};
    }
    // Whole pixels, at least one: 23.5 becomes 24 and 0.3 becomes 1.
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    auto key = std::make_tuple(located.path, located.index);
    auto found = _fonts.find(key);
    if (found == _fonts.end()) {
        OpenFace face;
        face.font = TTF_OpenFontIndex(located.path.c_str(), size, located.index);
        face.size = size;
        if (!face.font) {
            log::write(log::Level::Error, "render", located.path + ": " + TTF_GetError());
            reportMissingAsset("font", style.font);
        } else {
            TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
        }
        // A failed opening is stored too, so later calls get a use that tests false without
        // opening the file or reporting it again, until closeFonts.
        found = _fonts.emplace(key, face).first;
    }
    // Map nodes do not move, so this pointer stays good while other faces are added, until
    // closeFonts.
    return FontUse{&found->second, size, outline};
}

// `use` must test true. Call this at each use of the font rather than keeping its result, because
// another use of the same face may have changed size or outline in between. Unchanged settings are
// skipped, as setting them makes SDL_ttf forget its rendered glyphs.
TTF_Font* TextRasterizer::ready(const FontUse& use) {
    OpenFace& face = *use.face;
    if (face.size != use.size) {
        TTF_SetFontSize(face.font, use.size);
        face.size = use.size;
    }
    if (face.outline != use.outline) {
        TTF_SetFontOutline(face.font, use.outline);
        face.outline = use.outline;
    }
    return face.font;
}

// A height given by the style is answered without opening a font; otherwise 0 means there is no
// font.
int TextRasterizer::lineHeight(const TextStyle& style) {
    if (style.lineHeight > 0) {
        return static_cast<int>(std::lround(style.lineHeight));
    }
    FontUse f = font(style, 0);
    return f ? TTF_FontLineSkip(ready(f)) : 0;
}

std::vector<std::string> TextRasterizer::layoutLines(std::string_view text, const TextStyle& style) {
    FontUse f = font(style, 0);
    if (!f) {
        return {};
    }
    int outline = std::max(0, style.outlineWidth);
    // The ring takes its width on both sides out of a fixed width: 200 with an outline of 2 wraps
    // at 196. maxLineWidth is used whole.
    float wrap = style.dimensions.width > 0 ? style.dimensions.width - 2 * outline : style.maxLineWidth;
    auto measure = [f](std::string_view piece) -> float {
        if (piece.empty()) {
            return 0;
        }
        // SDL_ttf wants a terminated string, which a piece of a longer text is not.
        std::string s(piece);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(ready(f), s.c_str(), &w, &h);
        return static_cast<float>(w);
    };
    return breakLines(text, wrap, measure, style.breakWithoutSpace);
}

bool TextRasterizer::layout(std::string_view text, const TextStyle& style, Layout& out) {
    FontUse fill = font(style, 0);
    if (!fill || text.empty()) {
        return false;
    }
    // The face was looked up anew above, so a font name that now leads to another file does not
    // match the old layout.
    if (_hasLastLayout && fill == _lastFont && text == _lastText && style == _lastStyle) {
        out = _lastLayout;
        return true;
    }
    int outline = std::max(0, style.outlineWidth);
    out.lines = layoutLines(text, style);
    const int fontSkip = TTF_FontLineSkip(ready(fill));
    out.lineSkip = style.lineHeight > 0 ? static_cast<int>(std::lround(style.lineHeight)) : fontSkip;
    out.widths.clear();
    int textWidth = 0;
    for (const std::string& line : out.lines) {
        int w = 0;
        int h = 0;
        if (!line.empty()) {
            TTF_SizeUTF8(ready(fill), line.c_str(), &w, &h);
        }
        // One width for each line, empty ones included, because render looks them up by line
        // index.
        out.widths.push_back(w);
        textWidth = std::max(textWidth, w);
    }
    int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x)) : 0;
    int shadowY = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.y)) : 0;
    out.blockWidth = textWidth + 2 * outline + std::abs(shadowX);
    const int lineCount = static_cast<int>(out.lines.size());
    // Line skips lie between lines, and the last line adds the font's own height. Three lines with
    // skip 40, font height 30, outline 2 and a shadow 3 down give 80 + 30 + 4 + 3 = 117.
    out.blockHeight =
        (lineCount > 0 ? (lineCount - 1) * out.lineSkip + fontSkip : 0) + 2 * outline + std::abs(shadowY);
    // Fixed dimensions replace the picture's size but not the block's, which render still needs
    // for vertical alignment.
    out.width =
        style.dimensions.width > 0 ? static_cast<int>(std::ceil(style.dimensions.width)) : out.blockWidth;
    out.height =
        style.dimensions.height > 0 ? static_cast<int>(std::ceil(style.dimensions.height)) : out.blockHeight;
    // Lines without any width would otherwise make a picture of no size.
    out.width = std::max(out.width, 1);
    out.height = std::max(out.height, 1);
    _lastText = std::string(text);
    _lastStyle = style;
    _lastLayout = out;
    _lastFont = fill;
    _hasLastLayout = true;
    return true;
}

Size TextRasterizer::measure(std::string_view text, const TextStyle& style) {
    Layout l;
    if (!layout(text, style, l)) {
        return {};
    }
    return {static_cast<float>(l.width), static_cast<float>(l.height)};
}

RgbaImage TextRasterizer::render(std::string_view text, const TextStyle& style) {
    Layout l;
    if (!layout(text, style, l)) {
        return {};
    }
    FontUse fill = font(style, 0);
    int outline = std::max(0, style.outlineWidth);
    FontUse ring = outline > 0 ? font(style, outline) : FontUse{};
    const std::vector<std::string>& lines = l.lines;
    const std::vector<int>& widths = l.widths;
    int lineSkip = l.lineSkip;
    int blockHeight = l.blockHeight;
    int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x)) : 0;
    // The style's y points up while picture rows count down, so an offset of -2 becomes 2 rows
    // further down.
    int shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.y)) : 0;
    RgbaImage image;
    image.width = l.width;
    image.height = l.height;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);

    int top = 0;
    if (style.vAlignment == TextVAlignment::Center) {
        // Negative when the block is taller than the picture: a block of 50 in 20 rows starts at
        // -15, and composeOver cuts off both ends.
        top = (image.height - blockHeight) / 2;
    } else if (style.vAlignment == TextVAlignment::Bottom) {
        top = image.height - blockHeight;
    }
    // The text block's own origin: the shadow sits to the side its offset points to.
    int originX = shadowX < 0 ? -shadowX : 0;
    // A shadow pointing left or up pushes the text right or down by as much, so that the shadow
    // itself starts at the edge.
    int originY = top + (shadowY < 0 ? -shadowY : 0);
    Color4B fillColor(style.color, 255);
    // Where line `i` starts, its outline included.
    auto lineOrigin = [&](size_t i) {
        int lineWidth = widths[i] + 2 * outline;
        int x = originX;
        // The shadow's share is kept out of the alignment. In a picture 200 wide with a shadow 2
        // to the right, a line of 98 with its outline starts at 50 when centred and at 100 when
        // right-aligned.
        int room = image.width - std::abs(shadowX);
        if (style.hAlignment == TextHAlignment::Center) {
            x += (room - lineWidth) / 2;
        } else if (style.hAlignment == TextHAlignment::Right) {
            x += room - lineWidth;
        }
        return std::pair{x, originY + static_cast<int>(i) * lineSkip};
    };
    // Pass by pass, not line by line: the ring and the fill share a face whose glyphs are forgotten
    // whenever its outline changes, so each pass draws its glyphs once for all lines. The fills come
    // last, so no ring of a line covers the fill of the line above.
    if (style.shadow || ring) {
        for (size_t i = 0; i < lines.size(); ++i) {
            auto [x, y] = lineOrigin(i);
            if (style.shadow) {
                // With an outline the shadow is drawn from the ringed glyphs, so it is as broad as
                // the text above it.
                if (SDL_Surface* s = renderLine(ready(ring ? ring : fill), lines[i], style.shadowColor)) {
                    composeOver(image, s, x + shadowX + (ring ? 0 : outline),
                                y + shadowY + (ring ? 0 : outline));
                    SDL_FreeSurface(s);
                }
            }
            if (ring) {
                if (SDL_Surface* s = renderLine(ready(ring), lines[i], style.outlineColor)) {
                    composeOver(image, s, x, y);
                    SDL_FreeSurface(s);
                }
            }
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        auto [x, y] = lineOrigin(i);
        if (SDL_Surface* s = renderLine(ready(fill), lines[i], fillColor)) {
            // A ring surface reaches `outline` pixels beyond the glyphs on each side, so the fill
            // moves in by that much to sit in its middle.
            composeOver(image, s, x + outline, y + outline);
            SDL_FreeSurface(s);
        }
    }
    return image;
}

}  // namespace engine::render
