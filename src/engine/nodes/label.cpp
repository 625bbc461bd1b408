/*
 * Lays out and draws text whose glyphs come from a rasterised picture, a bitmap font or a grid of
 * equal cells. Nearly every setter stores its value and calls styleChanged, which recomputes the
 * layout and content size for the label's kind. Rasterised text is only measured at that point,
 * and its pixels are made when getTexture is next called, usually from draw. The other two kinds
 * fill the shared _glyphs list at once. Layout works in unscaled units; setLaidOutSize derives
 * _fitScale from the maximum size, and draw applies that factor to each destination rectangle.
 */
#include "engine/nodes/label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/render/line_breaker.h"
#include "engine/render/text_rasterizer.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// Decodes UTF-8 into code points. Negative results from utf8::next are dropped, so such input
// takes no place in the layout; the loop relies on that call moving `at` forward.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    size_t at = 0;
    while (at < text.size()) {
        const int32_t c = utf8::next(text, at);
        if (c >= 0) {
            out.push_back(static_cast<char32_t>(c));
        }
    }
    return out;
}

// Multiplies two channels as fractions of 255, rounding to nearest: 255 leaves the other value
// unchanged, and 128 with 128 gives 16511 / 255 = 64.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// The shift of a line within the spare width. Centring rounds down to a whole unit, so a room of 5
// gives 2; a line wider than its area has negative room and starts left of it, -5 giving -3.
float alignedOffset(TextHAlignment alignment, float room) {
    switch (alignment) {
        case TextHAlignment::Center:
            return std::floor(room / 2);
        case TextHAlignment::Right:
            return room;
        default:
            return 0;
    }
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The fields are set directly rather than through the setters, so the text is measured once,
    // by the styleChanged call at the end.
    Label* label = createNode(new Label());
    label->_kind = Kind::TrueType;
    label->_text = text;
    label->_style.font = fontFile;
    label->_style.size = fontSize;
    label->_style.dimensions = dimensions;
    label->_style.hAlignment = hAlignment;
    label->_style.vAlignment = vAlignment;
    label->styleChanged();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    // A family name goes to the system font lookup; a font file name would go to the assets.
    return createWithTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth) {
    Label* label = createNode(new Label());
    label->_kind = Kind::BitmapFont;
    label->_text = text;
    // The font may be null here; layoutBitmapFont then leaves the label with no glyphs and zero
    // size.
    label->_bitmapFont = render::BitmapFont::load(fntFile);
    label->_style.hAlignment = hAlignment;
    label->_style.maxLineWidth = maxLineWidth;
    label->styleChanged();
    return label;
}

Label* Label::createWithCharMap(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    Label* label = createNode(new Label());
    label->_kind = Kind::CharMap;
    label->_text = text;
    label->_charMap = render::TextureCache::getInstance().addImage(charMapFile);
    // Negative cell sizes become 0, which layoutCharMap checks for before it divides by them.
    label->_itemWidth = std::max(itemWidth, 0);
    label->_itemHeight = std::max(itemHeight, 0);
    label->_startChar = startChar;
    label->styleChanged();
    return label;
}

void Label::setString(const std::string& text) {
    if (text != _text) {
        _text = text;
        styleChanged();
    }
}

void Label::setTextColor(const Color4B& color) {
    if (!(color == _textColor)) {
        _textColor = color;
        // Only a TrueType label has the colour baked into its pixels. The other kinds multiply it
        // in at draw time, so their layout stays valid.
        if (_kind == Kind::TrueType) {
            styleChanged();
        }
    }
}

void Label::enableOutline(const Color4B& color, int width) {
    _style.outlineColor = color;
    _style.outlineWidth = std::max(width, 0);
    styleChanged();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    _style.shadow = true;
    _style.shadowColor = color;
    _style.shadowOffset = Vec2(offset.width, offset.height);
    styleChanged();
}

void Label::disableEffects() {
    // The outline and shadow colours and the shadow offset stay in the style; only the switches
    // that turn the effects on are cleared.
    _style.outlineWidth = 0;
    _style.shadow = false;
    styleChanged();
}

void Label::setDimensions(float width, float height) {
    _style.dimensions = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    styleChanged();
}

void Label::setMaxLineWidth(float width) {
    _style.maxLineWidth = std::max(width, 0.0f);
    styleChanged();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _style.vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _style.hAlignment = hAlignment;
    _style.vAlignment = vAlignment;
    styleChanged();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _style.breakWithoutSpace = breakWithoutSpace;
    styleChanged();
}

void Label::setLineHeight(float height) {
    height = std::max(height, 0.0f);
    if (height != _style.lineHeight) {
        _style.lineHeight = height;
        styleChanged();
    }
}

void Label::setFontSize(float size) {
    _style.size = size;
    styleChanged();
}

void Label::setMaxWidth(float width) {
    width = std::max(width, 0.0f);
    if (width != _maxWidth) {
        _maxWidth = width;
        // The unscaled layout size is not stored, so a new limit needs the whole layout run again
        // to work out the fit.
        styleChanged();
    }
}

void Label::setMaxHeight(float height) {
    height = std::max(height, 0.0f);
    if (height != _maxHeight) {
        _maxHeight = height;
        styleChanged();
    }
}

// Both limits share one factor, so proportions are kept. The height is tested after the width's
// factor, and replaces it only when that makes the text smaller still: 400 x 100 with limits 200
// and 40 first gets 0.5, but 50 exceeds 40, so the factor becomes 0.4 and the content size 160 x
// 40.
void Label::setLaidOutSize(const Size& size) {
    _fitScale = 1;
    if (_maxWidth > 0 && size.width > _maxWidth) {
        _fitScale = _maxWidth / size.width;
    }
    if (_maxHeight > 0 && size.height * _fitScale > _maxHeight) {
        _fitScale = _maxHeight / size.height;
    }
    setContentSize(Size(size.width * _fitScale, size.height * _fitScale));
}

void Label::styleChanged() {
    switch (_kind) {
        case Kind::TrueType: {
            // Only red, green and blue go into the style; the text colour's alpha takes no part in
            // a TrueType label.
            _style.color = Color3B(_textColor.r, _textColor.g, _textColor.b);
            // The size is measured now (the game places labels by it); the pixels wait for the next draw.
            Size measured = render::TextRasterizer::getInstance().measure(_text, _style);
            // Empty text takes the fixed dimensions as its size, whatever the measurement
            // returned.
            setLaidOutSize(_text.empty() ? _style.dimensions : measured);
            _textureStale = true;
            break;
        }
        case Kind::BitmapFont:
            layoutBitmapFont();
            break;
        case Kind::CharMap:
            layoutCharMap();
            break;
    }
}

render::Texture* Label::getTexture() {
    if (_kind != Kind::TrueType) {
        return nullptr;
    }
    if (_textureStale) {
        // Cleared before rendering, so text that yields no picture is not rasterised again on
        // every draw; the null texture stands until the next style change.
        _textureStale = false;
        render::RgbaImage image = render::TextRasterizer::getInstance().render(_text, _style);
        _texture = image.width > 0 ? render::Texture::createWithImage(std::move(image)) : nullptr;
    }
    return _texture.get();
}

// Appends one line to _glyphs, shifted for the horizontal alignment. The glyphs arrive placed as
// if the line began at x = 0.
void Label::placeLine(const std::vector<Glyph>& line, float lineWidth, float areaWidth) {
    float shift = alignedOffset(_style.hAlignment, areaWidth - lineWidth);
    for (Glyph glyph : line) {
        glyph.dest.origin.x += shift;
        _glyphs.push_back(glyph);
    }
}

// Works in two passes: glyphs are first placed line by line with the text's top at y = 0, then
// moved once the widest line and the total height are known.
void Label::layoutBitmapFont() {
    _glyphs.clear();
    render::BitmapFont* font = _bitmapFont.get();
    if (!font) {
        setLaidOutSize(Size());
        return;
    }
    // Measures a piece of text for the line breaker. It must advance the pen exactly as the
    // placement loop below does, or lines would be broken at widths that differ from those drawn.
    auto advance = [font](std::string_view piece) {
        float pen = 0;
        char32_t previous = 0;
        for (char32_t c : codePoints(piece)) {
            if (const render::BitmapGlyph* g = font->findGlyph(c)) {
                pen += font->getKerning(previous, c) + g->xAdvance;
            }
            previous = c;
        }
        return pen;
    };
    // A fixed width takes precedence over the maximum line width.
    float wrap = _style.dimensions.width > 0 ? _style.dimensions.width : _style.maxLineWidth;
    std::vector<std::string> lines = render::breakLines(_text, wrap, advance, _style.breakWithoutSpace);
    float lineHeight = font->getLineHeight();
    float textHeight = lineHeight * static_cast<float>(lines.size());
    std::vector<std::vector<Glyph>> placed(lines.size());
    std::vector<float> widths(lines.size(), 0);
    float widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        float pen = 0;
        char32_t previous = 0;
        for (char32_t c : codePoints(lines[i])) {
            const render::BitmapGlyph* g = font->findGlyph(c);
            if (!g) {
                // A character the font lacks takes no width but still counts as the previous one
                // for kerning, as in the measuring function.
                previous = c;
                continue;
            }
            pen += font->getKerning(previous, c);
            previous = c;
            render::Texture* page = font->getPage(g->page);
            // A glyph without a page or with an empty rectangle, such as a space, draws nothing
            // but still advances the pen.
            if (page && g->rect.size.width > 0 && g->rect.size.height > 0) {
                // Line tops counted down from the top of the text; y offsets grow downwards.
                float top = -lineHeight * static_cast<float>(i) - g->yOffset;
                // The destination's origin is its bottom edge. With a line height of 20, the
                // second line (i = 1), a y offset of 3 and a glyph 10 high, the top is -23 and the
                // origin -33.
                placed[i].push_back({g->rect,
                                     Rect(pen + g->xOffset, top - g->rect.size.height, g->rect.size.width,
                                          g->rect.size.height),
                                     page});
            }
            pen += g->xAdvance;
        }
        widths[i] = pen;
        widest = std::max(widest, pen);
    }
    float width = _style.dimensions.width > 0 ? _style.dimensions.width : widest;
    float height = _style.dimensions.height > 0 ? _style.dimensions.height : textHeight;
    // The y of the text's top edge, measured from the label's bottom. For text 40 high in a height
    // of 100 it is 100 for top alignment, 70 for centre and 40 for bottom.
    float top = height;
    if (_style.vAlignment == TextVAlignment::Center) {
        top = height - std::floor((height - textHeight) / 2);
    } else if (_style.vAlignment == TextVAlignment::Bottom) {
        top = textHeight;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        for (Glyph& g : placed[i]) {
            g.dest.origin.y += top;
        }
        // Without a fixed width the area is as wide as the widest line, so that line does not move
        // and shorter ones align against it.
        placeLine(placed[i], widths[i], width);
    }
    setLaidOutSize(Size(width, height));
}

void Label::layoutCharMap() {
    _glyphs.clear();
    std::vector<char32_t> text = codePoints(_text);
    float w = static_cast<float>(_itemWidth);
    float h = static_cast<float>(_itemHeight);
    // Every decoded character takes one cell of width, even one the map lacks. The size is set
    // before the checks below, so it holds even when the picture is missing.
    setLaidOutSize(Size(w * static_cast<float>(text.size()), h));
    if (!_charMap || _itemWidth <= 0 || _itemHeight <= 0) {
        return;
    }
    // Integer division leaves out partial cells at the right and bottom edges of the picture.
    int columns = _charMap->getPixelsWide() / _itemWidth;
    int rows = _charMap->getPixelsHigh() / _itemHeight;
    for (size_t i = 0; i < text.size(); ++i) {
        long cell = static_cast<long>(text[i]) - _startChar;
        // This also protects the division below: a picture narrower than one cell has 0 columns,
        // so every cell is skipped before `cell % columns`.
        if (cell < 0 || cell >= static_cast<long>(columns) * rows) {
            continue;
        }
        // With 5 columns and a start character of 48, the character 55 is cell 7, found in column
        // 2 of row 1.
        Rect source(static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h);
        // The glyph holds a plain pointer; _charMap keeps the texture alive for as long as the
        // list uses it.
        _glyphs.push_back({source, Rect(w * static_cast<float>(i), 0, w, h), _charMap.get()});
    }
}

void Label::draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) {
    Color3B colour = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    // Returning here also puts off rasterising: a fully transparent label keeps its stale texture
    // until it is drawn visibly or getTexture is called.
    if (opacity == 0) {
        return;
    }
    const float fit = _fitScale;
    // Scales position and size about the node's origin, matching the content size that
    // setLaidOutSize stored.
    auto fitted = [fit](const Rect& r) {
        return Rect(r.origin.x * fit, r.origin.y * fit, r.size.width * fit, r.size.height * fit);
    };
    if (_kind == Kind::TrueType) {
        if (render::Texture* texture = getTexture()) {
            Size size = texture->getContentSize();
            renderer.drawTexture(*texture, Rect(0, 0, size.width, size.height), nodeToWorld,
                                 fitted(Rect(0, 0, size.width, size.height)), Color4B(colour, opacity), false,
                                 false);
        }
        return;
    }
    // Glyph pictures carry their own colours, so the text colour, alpha included, is multiplied
    // into the displayed colour and opacity here.
    Color4B tint(multiply(colour.r, _textColor.r), multiply(colour.g, _textColor.g),
                 multiply(colour.b, _textColor.b), multiply(opacity, _textColor.a));
    for (const Glyph& glyph : _glyphs) {
        renderer.drawTexture(*glyph.texture, glyph.source, nodeToWorld, fitted(glyph.dest), tint, false,
                             false);
    }
}

}  // namespace engine
