#pragma once

#include <string>
#include <vector>

#include "engine/render/bitmap_font.h"
#include "engine/render/renderer.h"
#include "engine/render/text_style.h"
#include "engine/scene/node.h"

namespace engine {

using render::TextHAlignment;
using render::TextVAlignment;

// Text in the scene, in one of three kinds. A TrueType label (a font file or a system font family)
// draws its text into a texture that is kept until the text or its style changes; a bitmap-font label
// (a ".fnt" file) and a character-map label (a picture of equal cells in character order) place
// glyphs from their picture. The content size is the size of the drawn text (or the fixed
// dimensions); the anchor point starts at the centre. The displayed colour and opacity tint the
// whole label, outline included; the text colour is the fill of a TrueType label's glyphs.
class Label : public Node {
  public:
    enum class Kind { TrueType, BitmapFont, CharMap };

    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    // A missing font file is reported; the label then shows nothing.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0);
    // Cells of `itemWidth` x `itemHeight` pixels, left to right then top to bottom, the first showing
    // the character `startChar`. Characters the map lacks leave their cell empty.
    static Label* createWithCharMap(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, int startChar);

    Kind getKind() const { return _kind; }
    // Setting the text it already shows changes nothing (the texture is kept).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // Rings TrueType glyphs in `color`, `width` pixels wide (0 removes the outline).
    void enableOutline(const Color4B& color, int width);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableEffects();

    // Fixed dimensions: a positive width wraps the text at it, a positive height fixes the height;
    // zero lets the text decide.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, _style.dimensions.height); }
    const Size& getDimensions() const { return _style.dimensions; }
    // Wraps at this width when no dimensions are set (0: only "\n" breaks lines).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _style.maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _style.vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_style.hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _style.hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _style.vAlignment; }
    // Lets lines break inside words (between any two characters).
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // The distance between two baselines of a TrueType text (0: the font's own).
    void setLineHeight(float height);
    float getLineHeight() const { return _style.lineHeight; }
    void setFontSize(float size);
    float getFontSize() const { return _style.size; }
    // The widest the label may be, in its own units: a text laid out wider is drawn scaled down
    // uniformly to this width, and the content size is the scaled size, so the anchor keeps its
    // place on the text. 0 (the default) sets no limit.
    void setMaxWidth(float width);
    float getMaxWidth() const { return _maxWidth; }
    // The same for the height (a text of several lines); with both set the stricter one applies.
    void setMaxHeight(float height);
    float getMaxHeight() const { return _maxHeight; }
    // The factor the text is drawn at: 1 unless a maximum size scales it down.
    float getFitScale() const { return _fitScale; }

    // The TrueType label's texture, drawn now if the text or style changed; null for the other kinds
    // or empty text.
    render::Texture* getTexture();
    void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    Label();

  private:
    struct Glyph {
        Rect source;
        Rect dest;
        render::Texture* texture;
    };
    void styleChanged();
    void layoutBitmapFont();
    void layoutCharMap();
    void placeLine(const std::vector<Glyph>& line, float lineWidth, float areaWidth);
    // Sets the content size from the laid-out size, fitted into the maximum width.
    void setLaidOutSize(const Size& size);

    Kind _kind = Kind::TrueType;
    std::string _text;
    Color4B _textColor{255, 255, 255, 255};
    render::TextStyle _style;
    RefPtr<render::Texture> _texture;
    bool _textureStale = true;
    float _maxWidth = 0;
    float _maxHeight = 0;
    float _fitScale = 1;

    RefPtr<render::BitmapFont> _bitmapFont;
    RefPtr<render::Texture> _charMap;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _startChar = 0;
    std::vector<Glyph> _glyphs;
};

}  // namespace engine
