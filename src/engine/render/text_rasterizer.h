#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/base/size.h"
#include "engine/render/text_style.h"
#include "engine/render/texture_archive.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

// Draws text into pictures with TrueType fonts: our own line breaking (see breakLines), explicit line
// breaks, alignment inside fixed dimensions, outline and shadow. Opened fonts are kept for reuse.
class TextRasterizer {
  public:
    static TextRasterizer& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(TextRasterizer* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    TextRasterizer() = default;
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;
    ~TextRasterizer();

    // The text drawn with `style`; an empty picture when the text is empty or no font can be opened
    // (the font is then reported missing). The picture's size is the text's size in design units.
    RgbaImage render(std::string_view text, const TextStyle& style);
    // The size render() gives the text, without drawing it.
    Size measure(std::string_view text, const TextStyle& style);
    // The lines `text` is broken into with `style`.
    std::vector<std::string> layoutLines(std::string_view text, const TextStyle& style);
    // The distance between two baselines for the style's font.
    int lineHeight(const TextStyle& style);
    // Forgets every opened font (the search paths changed, tests).
    void closeFonts();

  private:
    struct Layout {
        std::vector<std::string> lines;
        std::vector<int> widths;
        int lineSkip = 0;
        int blockWidth = 0;
        int blockHeight = 0;
        int width = 0;
        int height = 0;
    };
    // One opened face per font file and index, whatever the sizes and outlines asked of it: a face of
    // a large CJK font costs megabytes, so sizes are switched on the one face instead of opening more.
    struct OpenFace {
        TTF_Font* font = nullptr;
        int size = 0;
        int outline = 0;
    };
    // A face with the size and outline one drawing wants; `ready` applies them before each use.
    struct FontUse {
        OpenFace* face = nullptr;
        int size = 0;
        int outline = 0;
        explicit operator bool() const { return face && face->font; }
        bool operator==(const FontUse&) const = default;
    };
    bool layout(std::string_view text, const TextStyle& style, Layout& out);
    FontUse font(const TextStyle& style, int outline);
    static TTF_Font* ready(const FontUse& use);

    // The last layout made: a label measures its text when it changes and draws it later.
    std::string _lastText;
    TextStyle _lastStyle;
    Layout _lastLayout;
    FontUse _lastFont;
    bool _hasLastLayout = false;
    std::map<std::tuple<std::string, int>, OpenFace> _fonts;
};

}  // namespace engine::render
