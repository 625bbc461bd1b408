/*
 * Packs pictures into one texture and converts the result to and from its frame list. Each picture
 * is cut to its drawn pixels, the boxes are sorted by size, and a skyline places them in bins of
 * growing width; the layout with the smallest area wins. Only then are pixels copied and offsets
 * worked out, so that a picture can be put back at its original position. The reader applies its
 * own checks to a list, because it may not come from this packer. Functions that can fail return
 * false and set an error text.
 */
#include "sheet_packer.h"

#include <algorithm>
#include <limits>
#include <set>

namespace pack {

using engine::platform::PlistValue;
using engine::render::RgbaImage;

namespace {

// One flat step of the skyline: over the columns x to x + w, everything above row y is used up and
// y is the first free row.
struct Segment {
    int x;
    int y;
    int w;
};

// Bottom-left skyline of one bin: the lowest (here: top-most, y grows downwards) edge at each x.
class Skyline {
  public:
    // An empty bin is a single step at row 0 across the full width.
    Skyline(int width, int height) : _width(width), _height(height) { _segments.push_back({0, 0, width}); }

    // Finds the place whose top edge after placing is smallest, ties broken by x; false when none.
    bool place(int w, int h, int& outX, int& outY) {
        int bestBottom = std::numeric_limits<int>::max();
        int bestX = 0;
        int bestY = 0;
        // An index one past the end stands for no place found yet.
        size_t bestIndex = _segments.size();
        for (size_t i = 0; i < _segments.size(); ++i) {
            int y = 0;
            if (!fits(i, w, h, y)) {
                continue;
            }
            // The bottom edge is compared, not y. Since h is the same for every candidate, this
            // also picks the smallest top edge.
            int bottom = y + h;
            if (bottom < bestBottom || (bottom == bestBottom && _segments[i].x < bestX)) {
                bestBottom = bottom;
                bestX = _segments[i].x;
                bestY = y;
                bestIndex = i;
            }
        }
        if (bestIndex == _segments.size()) {
            return false;
        }
        // Changes the skyline only after the search, as adding shifts the indexes the loop runs
        // over. A failed search leaves it as it was.
        add(bestIndex, bestX, bestY, w, h);
        outX = bestX;
        outY = bestY;
        return true;
    }

  private:
    // Tests a box with its left edge at the start of one step. It may span several steps and then
    // rests on the deepest of them. With steps (x 0, y 3, w 4) and (x 4, y 0, w 6) in a bin 10
    // wide, a 7 x 2 box at the first step gets y = 3; at the second it would end at 11 and is
    // refused.
    bool fits(size_t index, int w, int h, int& y) const {
        int x = _segments[index].x;
        if (x + w > _width) {
            return false;
        }
        int remaining = w;
        y = 0;
        for (size_t i = index; remaining > 0; ++i) {
            if (i >= _segments.size()) {
                return false;
            }
            y = std::max(y, _segments[i].y);
            // Tested at each step, because y only grows along the way and a later step cannot make
            // the box fit again.
            if (y + h > _height) {
                return false;
            }
            remaining -= _segments[i].w;
        }
        return true;
    }

    // Puts the box's bottom edge in as a new step and removes what it covers. Placing the 7 x 2
    // box at (0, 3) over steps (0, 3, 4) and (4, 0, 6) inserts (0, 5, 7), erases the first old
    // step and cuts the second to (7, 0, 3). The free space below the box in columns 4 to 6 is
    // given up, as the skyline keeps one height per column.
    void add(size_t index, int x, int y, int w, int h) {
        _segments.insert(_segments.begin() + static_cast<std::ptrdiff_t>(index), Segment{x, y + h, w});
        for (size_t i = index + 1; i < _segments.size();) {
            Segment& s = _segments[i];
            // How many columns of this old step lie under the new one, counted from the step's
            // left edge. Zero or less means the step starts beyond the box, and so do all later
            // ones.
            int covered = x + w - s.x;
            if (covered <= 0) {
                break;
            }
            if (covered >= s.w) {
                // After an erase the next step moves to index i, so i must not advance.
                _segments.erase(_segments.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A partly covered step keeps its right-hand rest, so the steps still join without a
            // gap. It is the last one the box can touch.
            s.x += covered;
            s.w -= covered;
            break;
        }
        for (size_t i = 0; i + 1 < _segments.size();) {
            // Neighbours at the same height become one step, so there are fewer starting places to
            // try. The index stays after a merge, so a run of three or more also collapses.
            if (_segments[i].y == _segments[i + 1].y) {
                _segments[i].w += _segments[i + 1].w;
                _segments.erase(_segments.begin() + static_cast<std::ptrdiff_t>(i + 1));
            } else {
                ++i;
            }
        }
    }

    int _width;
    int _height;
    // Ordered by x, without gaps or overlaps, with widths adding up to _width. The search and the
    // insertion both depend on this.
    std::vector<Segment> _segments;
};

// Alpha is the fourth byte of a pixel. There is no bounds check here: packSheet makes sure that
// the buffer matches the size first.
uint8_t alphaAt(const RgbaImage& image, int x, int y) {
    return image
        .pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4 + 3];
}

// Widens [start, start + len) by one pixel inside [0, total) when its parity differs from total's.
void evenUp(int total, int& start, int& len) {
    // An even leftover means that the box centre and the picture centre are a whole number of
    // pixels apart.
    if ((total - len) % 2 == 0) {
        return;
    }
    // Growing to the right or downwards is preferred. At the far edge the start moves back
    // instead, which cannot go below 0: differing parity means that len is smaller than total. For
    // total 4, start 3 and len 1 become 2 and 2.
    if (start + len < total) {
        ++len;
    } else {
        --start;
        ++len;
    }
}

// Keeps the picture's index next to its box, because sorting changes the order while the pixels
// and name stay in the caller's list.
struct Item {
    size_t index;
    TrimBox box;
};

// Tries one bin width and gives up at the first box without a place. On success at[i] is the
// corner of items[i], in the order of items.
bool packInto(const std::vector<Item>& items, int width, int maxHeight, int padding,
              std::vector<std::pair<int, int>>& at, int& usedHeight) {
    Skyline skyline(width, maxHeight);
    at.assign(items.size(), {0, 0});
    usedHeight = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        int x = 0;
        int y = 0;
        // The padding is added on the right and at the bottom of each box, which keeps neighbours
        // apart on both axes. It also has to fit at the bin's own edges.
        if (!skyline.place(items[i].box.w + padding, items[i].box.h + padding, x, y)) {
            return false;
        }
        at[i] = {x, y};
        // Leaves out the padding below the lowest box, so the texture does not end in empty rows.
        usedHeight = std::max(usedHeight, y + items[i].box.h);
    }
    return true;
}

}  // namespace

// The limits start inverted, so the first drawn pixel sets all four. If none is found, right is
// still -1 and marks a fully clear picture.
TrimBox findTrimBox(const RgbaImage& image) {
    int left = image.width;
    int right = -1;
    int top = image.height;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (alphaAt(image, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    TrimBox box;
    if (right < 0) {
        // A clear picture keeps one pixel, since readFrameList refuses frames without width or
        // height.
        box = {image.width / 2, image.height / 2, 1, 1};
    } else {
        box = {left, top, right - left + 1, bottom - top + 1};
    }
    // Each axis is evened up by itself. A picture 4 wide and 5 high with one drawn pixel at its
    // corner gets a box 2 wide and 1 high.
    evenUp(image.width, box.left, box.w);
    evenUp(image.height, box.top, box.h);
    return box;
}

// Checks the input, picks a layout, then builds the sheet. Everything that can be refused is
// refused before out is changed, so a false result leaves out as it was.
bool packSheet(const std::vector<Picture>& pictures, const PackOptions& options, Sheet& out,
               std::string& error) {
    if (pictures.empty()) {
        error = "no pictures to pack";
        return false;
    }
    std::set<std::string> names;
    std::vector<Item> items;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        // Names become the keys of the frame list, where a second frame of one name would replace
        // the first.
        if (!names.insert(p.name).second) {
            error = "two pictures are named " + p.name;
            return false;
        }
        const RgbaImage& image = p.image;
        // Must come before findTrimBox and the copying below, both of which index the pixels from
        // the width and height alone.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
            error = p.name + " is empty or its pixels do not match its size";
            return false;
        }
        TrimBox box = options.trim ? findTrimBox(image) : TrimBox{0, 0, image.width, image.height};
        // Measures the box after trimming, so a picture larger than the sheet can pass if its
        // drawn part is small enough. Testing it here names the picture at fault, which the later
        // failure to fit cannot do.
        if (box.w + options.padding > options.maxSize || box.h + options.padding > options.maxSize) {
            error = p.name + " (" + std::to_string(box.w) + " x " + std::to_string(box.h) +
                    ") is larger than the " + std::to_string(options.maxSize) + " px sheet";
            return false;
        }
        items.push_back({i, box});
    }
    // Tallest first, then widest: the skyline stays flat and the sheet small.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // The sort is stable, so boxes of equal size keep the order of the input and the same
        // input gives the same sheet.
        if (a.box.h != b.box.h) {
            return a.box.h > b.box.h;
        }
        return a.box.w > b.box.w;
    });

    long long bestArea = std::numeric_limits<long long>::max();
    int bestWidth = 0;
    int bestHeight = 0;
    std::vector<std::pair<int, int>> bestAt;
    // The width doubles from 16, so a limit of 256 tries 16, 32, 64, 128 and 256. The bin height
    // is the full limit each time; the height really used is measured afterwards.
    for (int width = 16; width <= options.maxSize; width *= 2) {
        std::vector<std::pair<int, int>> at;
        int used = 0;
        if (!packInto(items, width, options.maxSize, options.padding, at, used)) {
            // A width that is too narrow is no error yet, as a wider bin may still hold
            // everything.
            continue;
        }
        int usedWidth = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            // The bin width is only a limit for the search. The texture is cut to the right-most
            // box, so its final width need not be a power of two.
            usedWidth = std::max(usedWidth, at[i].first + items[i].box.w);
        }
        long long area = static_cast<long long>(usedWidth) * used;
        // With equal areas the earlier, narrower bin is kept.
        if (area < bestArea) {
            bestArea = area;
            bestWidth = usedWidth;
            bestHeight = used;
            bestAt = std::move(at);
        }
    }
    // There is at least one item here, so an empty list of places means that no width worked. The
    // total in the message shows how far the pictures are from fitting.
    if (bestAt.empty()) {
        long long total = 0;
        for (const Item& item : items) {
            total += static_cast<long long>(item.box.w + options.padding) * (item.box.h + options.padding);
        }
        error = "the " + std::to_string(pictures.size()) + " pictures (" + std::to_string(total) +
                " px with padding) do not fit one " + std::to_string(options.maxSize) + " x " +
                std::to_string(options.maxSize) + " texture";
        return false;
    }

    out.texture.width = bestWidth;
    out.texture.height = bestHeight;
    // Starts out clear, so the padding and unused space between the frames hold alpha 0.
    out.texture.pixels.assign(static_cast<size_t>(bestWidth) * static_cast<size_t>(bestHeight) * 4, 0);
    out.frames.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Picture& p = pictures[items[i].index];
        const TrimBox& box = items[i].box;
        // bestAt runs parallel to the sorted items, so items must not be reordered between packing
        // and this loop.
        auto [x, y] = bestAt[i];
        for (int row = 0; row < box.h; ++row) {
            // Source and target have different row lengths, so each row of the box is copied
            // separately, starting at the box's left edge.
            const uint8_t* src = p.image.pixels.data() +
                                 (static_cast<size_t>(box.top + row) * static_cast<size_t>(p.image.width) +
                                  static_cast<size_t>(box.left)) *
                                     4;
            uint8_t* dst =
                out.texture.pixels.data() +
                (static_cast<size_t>(y + row) * static_cast<size_t>(bestWidth) + static_cast<size_t>(x)) * 4;
            std::copy(src, src + static_cast<size_t>(box.w) * 4, dst);
        }
        Placement placement;
        placement.name = p.name;
        placement.x = x;
        placement.y = y;
        placement.w = box.w;
        placement.h = box.h;
        placement.sourceW = p.image.width;
        placement.sourceH = p.image.height;
        placement.trimmed = box.w != p.image.width || box.h != p.image.height;
        // The distance from the picture's centre to the box's centre, doubled to stay in integers
        // and then halved. For a picture 100 wide with a box 20 wide at 10 it is (20 + 20 - 100) /
        // 2 = -30: the centre moved from 50 to 20. The division is exact because evenUp made the
        // leftover even.
        placement.offsetX = (2 * box.left + box.w - p.image.width) / 2;
        // The sign is turned round because y counts upwards in the offset but downwards in the
        // image. A box 20 high at row 10 of 100 gives (100 - 20 - 20) / 2 = 30, above the centre.
        placement.offsetY = (p.image.height - 2 * box.top - box.h) / 2;
        out.frames.push_back(std::move(placement));
    }
    // Replaces the packing order with name order. This is possible only now, after the pixels were
    // copied, and names are unique, so the result is definite.
    std::sort(out.frames.begin(), out.frames.end(),
              [](const Placement& a, const Placement& b) { return a.name < b.name; });
    return true;
}

// Does not write the trimmed flag, since the reader can work it out from the two sizes. The
// texture name is stored as given; the caller decides whether it has a directory.
PlistValue frameList(const Sheet& sheet, const std::string& textureName) {
    PlistValue::Dict frames;
    for (const Placement& f : sheet.frames) {
        PlistValue::Dict d;
        d["x"] = PlistValue(f.x);
        d["y"] = PlistValue(f.y);
        d["w"] = PlistValue(f.w);
        d["h"] = PlistValue(f.h);
        d["offsetX"] = PlistValue(f.offsetX);
        d["offsetY"] = PlistValue(f.offsetY);
        d["sourceW"] = PlistValue(f.sourceW);
        d["sourceH"] = PlistValue(f.sourceH);
        frames[f.name] = PlistValue(std::move(d));
    }
    PlistValue::Dict root;
    root["texture"] = PlistValue(textureName);
    root["width"] = PlistValue(sheet.texture.width);
    root["height"] = PlistValue(sheet.texture.height);
    root["frames"] = PlistValue(std::move(frames));
    return PlistValue(std::move(root));
}

// Fills the outputs while it reads, so after a false result they may hold part of a list and
// should not be used.
bool readFrameList(const PlistValue& root, std::string& textureName, int& width, int& height,
                   std::vector<Placement>& frames, std::string& error) {
    const PlistValue* texture = root.find("texture");
    const PlistValue* w = root.find("width");
    const PlistValue* h = root.find("height");
    const PlistValue* list = root.find("frames");
    if (!texture || !texture->isString() || !w || !w->isInteger() || !h || !h->isInteger() || !list ||
        !list->isDict()) {
        error = "the frame list lacks texture, width, height or frames";
        return false;
    }
    textureName = texture->asString();
    width = static_cast<int>(w->asInteger());
    height = static_cast<int>(h->asInteger());
    frames.clear();
    for (const auto& [name, value] : list->asDict()) {
        Placement f;
        f.name = name;
        // The two arrays run in parallel: the key at k is read into the field at k, so they must
        // keep the same order.
        const char* keys[] = {"x", "y", "w", "h"};
        int* fields[] = {&f.x, &f.y, &f.w, &f.h};
        for (int k = 0; k < 4; ++k) {
            const PlistValue* v = value.find(keys[k]);
            if (!v || !v->isInteger()) {
                error = name + " has no integer " + keys[k];
                return false;
            }
            *fields[k] = static_cast<int>(v->asInteger());
        }
        // Without a stored source size the frame counts as untrimmed, its original being as large
        // as the frame itself. Offsets that are missing keep the value a new Placement has.
        f.sourceW = f.w;
        f.sourceH = f.h;
        if (const PlistValue* v = value.find("sourceW")) {
            f.sourceW = static_cast<int>(v->asInteger());
        }
        if (const PlistValue* v = value.find("sourceH")) {
            f.sourceH = static_cast<int>(v->asInteger());
        }
        f.trimmed = f.sourceW != f.w || f.sourceH != f.h;
        if (const PlistValue* v = value.find("offsetX")) {
            f.offsetX = static_cast<int>(v->asInteger());
        }
        if (const PlistValue* v = value.find("offsetY")) {
            f.offsetY = static_cast<int>(v->asInteger());
        }
        // Right and bottom edges may equal the texture size: x 32 with w 32 is fine in a width of
        // 64. Callers read pixels by these numbers, so a frame that passes must lie fully inside.
        if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || f.x + f.w > width || f.y + f.h > height) {
            error = name + " lies outside the " + std::to_string(width) + " x " + std::to_string(height) +
                    " texture";
            return false;
        }
        frames.push_back(std::move(f));
    }
    // Frames are few hundred at most: the pairwise overlap test is cheap.
    for (size_t i = 0; i < frames.size(); ++i) {
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const Placement& a = frames[i];
            const Placement& b = frames[j];
            // Two frames overlap only if their ranges cross on both axes. The strict comparisons
            // let frames share an edge: one ending at 32 and one starting at 32 do not overlap.
            // Padding is not required here.
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) {
                error = a.name + " overlaps " + b.name;
                return false;
            }
        }
    }
    return true;
}

bool parseArchiveKey(const std::string& text, engine::render::ArchiveKey& key, std::string& error) {
    // The game reads the key with the engine's parser; using the same one here means a key text can
    // never mean one key to the packer and another to the game.
    if (!engine::render::parseArchiveKey(text, key)) {
        // The engine's parser only answers yes or no, so the explanation for the user is added
        // here. On success error is left unchanged.
        error = "the key must be four comma-separated 32-bit numbers, decimal or 0x hex: " + text;
        return false;
    }
    return true;
}

}  // namespace pack
