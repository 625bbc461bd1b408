/*
 * Turns the text of a bitmap font into glyph, kerning and page tables, and keeps loaded fonts by
 * name. load finds the file, hands its text to parse and then fills the page textures, whose slots
 * parse leaves empty. parse works line by line, splitting each line into a tag and its pairs, and
 * checks what spans several lines only at the end. A parsed font is autoreleased, so the reference
 * in load's cache is what keeps it alive between calls.
 */
#include "engine/render/bitmap_font.h"

#include <charconv>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"
#include "engine/render/texture_cache.h"

namespace engine::render {

namespace {

// The key=value pairs of one line after its tag; values may be quoted.
std::map<std::string, std::string> pairsOf(std::string_view line) {
    std::map<std::string, std::string> pairs;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        size_t keyStart = at;
        while (at < line.size() && line[at] != '=' && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        std::string key(line.substr(keyStart, at - keyStart));
        // A word with no '=' after it is dropped and the scan goes on behind it. Trailing blanks
        // also end up here, with an empty key, and the loop then finishes.
        if (at >= line.size() || line[at] != '=') {
            continue;
        }
        ++at;
        std::string value;
        if (at < line.size() && line[at] == '"') {
            size_t close = line.find('"', at + 1);
            // Quotes let a value hold blanks: file="my font.png" gives my font.png. Without a
            // closing quote the value runs to the end of the line, and stepping past it ends the
            // loop.
            if (close == std::string_view::npos) {
                close = line.size();
            }
            value = std::string(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            size_t valueStart = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                ++at;
            }
            value = std::string(line.substr(valueStart, at - valueStart));
        }
        // A key given twice keeps its last value.
        pairs[key] = value;
    }
    return pairs;
}

bool number(const std::map<std::string, std::string>& pairs, const char* key, long& out) {
    auto found = pairs.find(key);
    if (found == pairs.end()) {
        return false;
    }
    const std::string& s = found->second;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole text: "12" passes, while "12px" fails because parsing stops
    // before the end. Empty text fails too.
    return ec == std::errc() && end == s.data() + s.size();
}

std::map<std::string, RefPtr<BitmapFont>>& loadedFonts() {
    static std::map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

BitmapFont* BitmapFont::parse(std::string_view text, std::string& error) {
    RefPtr<BitmapFont> font(new BitmapFont());
    // The RefPtr holds its own reference, so the one from creation is given back here. Each early
    // return below then frees the half-built font.
    font->release();
    bool sawCommon = false;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // A last line without a newline is still parsed; start then moves to the end of the text
        // and stops the loop.
        start = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        size_t space = line.find(' ');
        std::string_view tag = line.substr(0, space);
        // A line without a space is all tag and has no pairs.
        auto pairs = pairsOf(space == std::string_view::npos ? std::string_view() : line.substr(space));
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return nullptr;
        };
        if (tag == "common") {
            long lineHeight = 0;
            long base = 0;
            if (!number(pairs, "lineHeight", lineHeight) || lineHeight <= 0) {
                return fail("common needs a positive lineHeight");
            }
            font->_lineHeight = static_cast<float>(lineHeight);
            // base is optional and falls back to the line height.
            font->_base = number(pairs, "base", base) ? static_cast<float>(base) : font->_lineHeight;
            sawCommon = true;
        } else if (tag == "page") {
            long id = 0;
            auto file = pairs.find("file");
            if (!number(pairs, "id", id) || id < 0 || id > 255 || file == pairs.end() ||
                file->second.empty()) {
                return fail("page needs an id and a file");
            }
            // Page lines may come in any order and leave gaps: id 2 on its own makes three slots,
            // with 0 and 1 left unnamed. The limit of 255 above bounds this growth.
            if (font->_pageFiles.size() <= static_cast<size_t>(id)) {
                font->_pageFiles.resize(static_cast<size_t>(id) + 1);
            }
            font->_pageFiles[static_cast<size_t>(id)] = file->second;
        } else if (tag == "char") {
            long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, xa = 0, page = 0;
            if (!number(pairs, "id", id) || !number(pairs, "x", x) || !number(pairs, "y", y) ||
                !number(pairs, "width", w) || !number(pairs, "height", h) || !number(pairs, "xadvance", xa) ||
                id < 0 || id > 0x10ffff || x < 0 || y < 0 || w < 0 || h < 0) {
                return fail("char needs id, x, y, width, height and xadvance");
            }
            // These three are optional, so the results are ignored and an absent key leaves 0.
            number(pairs, "xoffset", xo);
            number(pairs, "yoffset", yo);
            number(pairs, "page", page);
            BitmapGlyph glyph;
            glyph.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h));
            glyph.xOffset = static_cast<float>(xo);
            glyph.yOffset = static_cast<float>(yo);
            glyph.xAdvance = static_cast<float>(xa);
            glyph.page = static_cast<int>(page);
            font->_glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            // An incomplete kerning line is skipped; unlike a bad char line, it does not fail the
            // font.
            if (number(pairs, "first", first) && number(pairs, "second", second) &&
                number(pairs, "amount", amount)) {
                font->_kerning[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
                    static_cast<float>(amount);
            }
        }
    }
    if (!sawCommon) {
        error = "not a bitmap font: no common line";
        return nullptr;
    }
    if (font->_pageFiles.empty()) {
        error = "bitmap font names no page";
        return nullptr;
    }
    // Checked after the last line because a char line may come before the page line it refers to.
    // An unnamed slot counts as missing: with pages 0 and 2 named, a glyph on page 1 is refused.
    for (const auto& [code, glyph] : font->_glyphs) {
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= font->_pageFiles.size() ||
            font->_pageFiles[static_cast<size_t>(glyph.page)].empty()) {
            error = "glyph " + std::to_string(static_cast<unsigned>(code)) +
                    " is on a page the font does not name";
            return nullptr;
        }
    }
    // One empty slot for each page file, so that load and setPage can index both lists by page id.
    font->_pages.resize(font->_pageFiles.size());
    BitmapFont* result = font.get();
    // This reference outlasts the RefPtr, which lets go on return, and autorelease gives it back
    // later. A caller that keeps the font must hold a reference of its own.
    result->retain();
    result->autorelease();
    return result;
}

BitmapFont* BitmapFont::load(const std::string& name) {
    auto& fonts = loadedFonts();
    // Only fonts that parsed are kept, so a name that failed is looked up and reported again on
    // the next call.
    if (auto found = fonts.find(name); found != fonts.end()) {
        return found->second.get();
    }
    auto& files = platform::FileService::getInstance();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        reportMissingAsset("font", name);
        return nullptr;
    }
    std::string error;
    BitmapFont* font = parse(files.getStringFromFile(path), error);
    if (!font) {
        log::write(log::Level::Error, "render", name + ": " + error);
        reportMissingAsset("font", name);
        return nullptr;
    }
    size_t slash = name.find_last_of('/');
    // The folder keeps its slash: "fonts/a.fnt" naming "a.png" asks for "fonts/a.png". A name
    // without a slash gives an empty folder.
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    for (size_t i = 0; i < font->_pageFiles.size(); ++i) {
        if (!font->_pageFiles[i].empty()) {
            font->_pages[i] = TextureCache::getInstance().addImage(folder + font->_pageFiles[i]);
        }
    }
    fonts[name] = font;
    return font;
}

void BitmapFont::purgeCache() {
    loadedFonts().clear();
}

const BitmapGlyph* BitmapFont::findGlyph(char32_t code) const {
    auto found = _glyphs.find(code);
    return found == _glyphs.end() ? nullptr : &found->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    // The order of the pair matters: kerning for A then V says nothing about V then A.
    auto found = _kerning.find({first, second});
    return found == _kerning.end() ? 0 : found->second;
}

Texture* BitmapFont::getPage(int page) const {
    return page >= 0 && static_cast<size_t>(page) < _pages.size() ? _pages[static_cast<size_t>(page)].get()
                                                                  : nullptr;
}

void BitmapFont::setPage(int page, Texture* texture) {
    if (page >= 0 && static_cast<size_t>(page) < _pages.size()) {
        _pages[static_cast<size_t>(page)] = texture;
    }
}

}  // namespace engine::render
