#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine::render {

// One glyph of a bitmap font: where it lies in its page and how it sits on the line (pixels, y down
// from the top of the line, as the font file gives them).
struct BitmapGlyph {
    Rect rect;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

// A bitmap font read from the common text ".fnt" format: "info", "common" (lineHeight, base,
// pages), "page" (id, file), "char" and "kerning" lines of key=value pairs. Page pictures are
// named relative to the font file.
class BitmapFont : public Ref {
  public:
    // Parses the text of a font file; null with a sentence in `error` when it is not one.
    static BitmapFont* parse(std::string_view text, std::string& error);
    // The font file `name` through the file service, with its pages loaded, kept for later calls;
    // null (reported as a missing font) when it cannot be read.
    static BitmapFont* load(const std::string& name);
    // Forgets the fonts kept by load.
    static void purgeCache();

    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    const BitmapGlyph* findGlyph(char32_t code) const;
    float getKerning(char32_t first, char32_t second) const;
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }
    // The page picture, or null when it was not loaded.
    Texture* getPage(int page) const;
    void setPage(int page, Texture* texture);

  private:
    BitmapFont() = default;

    float _lineHeight = 0;
    float _base = 0;
    std::vector<std::string> _pageFiles;
    std::vector<RefPtr<Texture>> _pages;
    std::map<char32_t, BitmapGlyph> _glyphs;
    std::map<std::pair<char32_t, char32_t>, float> _kerning;
};

}  // namespace engine::render
