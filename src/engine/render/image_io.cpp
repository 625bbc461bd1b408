/*
 * Decodes pictures into tightly packed RGBA bytes, encodes such bytes as PNG or JPEG, and reads or
 * adds a PNG chunk telling where a trimmed picture lay in its full size. The trim functions walk
 * the chunks with forEachChunkBeforeData and never decode pixels. Both encoders go through
 * encodeWith, which collects the encoder's output in a byte vector, and the save functions hand
 * the finished bytes to writeFileAtomically. Results reach the caller's `out` only on success.
 */
#include "engine/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <zlib.h>

#include <cstring>

#include "engine/platform/file_io.h"

namespace engine::render {

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The letter case matters in PNG: it marks the chunk as private and optional, so readers that do
// not know it can pass over it.
constexpr char TRIM_CHUNK[4] = {'c', 'k', 'T', 'r'};
// Four big-endian 32-bit numbers: left, top, full width and full height.
constexpr size_t TRIM_LENGTH = 16;
// A side of a full picture beyond this is not believed (the largest picture of the game is 2048).
constexpr uint32_t MAX_FULL_SIDE = 16384;

uint32_t readBig32(const uint8_t* p) {
    // Most significant byte first: 00 00 01 02 reads as 258. Each byte is widened before the shift
    // so that the top one cannot run into the sign of an int.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void appendBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A PNG checksum covers the chunk's type and data but not its length field, so callers pass a
// pointer to the type and 4 more than the data length.
uint32_t chunkChecksum(const uint8_t* typeAndData, size_t length) {
    return static_cast<uint32_t>(crc32(0, typeAndData, static_cast<uInt>(length)));
}

// Calls `visit(start, length)` for every whole chunk up to the first image data chunk; `visit`
// returns false to stop. False when the bytes are not a PNG.
template <typename Visit>
bool forEachChunkBeforeData(std::span<const uint8_t> png, Visit visit) {
    if (png.size() < sizeof PNG_SIGNATURE ||
        std::memcmp(png.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        return false;
    }
    size_t at = sizeof PNG_SIGNATURE;
    // The 12 bytes are the length, type and checksum fields, 4 each. `at` never passes the end, so
    // the subtraction cannot wrap.
    while (png.size() - at >= 12) {
        size_t length = readBig32(png.data() + at);
        // Compared with what is left, not added to `at`, so a huge stated length cannot overflow.
        // A cut-off chunk ends the walk.
        if (length > png.size() - at - 12) {
            break;
        }
        const uint8_t* type = png.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0 || !visit(at, length)) {
            break;
        }
        at += 12 + length;
    }
    // True says only that the signature matched; the walk may have ended early.
    return true;
}

}  // namespace

bool readPictureTrim(std::span<const uint8_t> png, int width, int height, PictureTrim& out) {
    bool found = false;
    forEachChunkBeforeData(png, [&](size_t start, size_t length) {
        const uint8_t* type = png.data() + start + 4;
        if (std::memcmp(type, TRIM_CHUNK, 4) != 0) {
            return true;
        }
        // The checksum follows the data, and the walk has made sure that it lies within the bytes.
        // A damaged record ends the search, so a later one is not tried.
        if (length != TRIM_LENGTH || readBig32(type + 4 + length) != chunkChecksum(type, 4 + length)) {
            return false;
        }
        const uint8_t* data = type + 4;
        uint32_t left = readBig32(data);
        uint32_t top = readBig32(data + 4);
        uint32_t fullWidth = readBig32(data + 8);
        uint32_t fullHeight = readBig32(data + 12);
        // The order keeps the unsigned subtractions from wrapping: left is compared with fullWidth
        // before it is taken away. A picture 100 wide at left 30 needs a full width of at least
        // 130, since 130 - 30 = 100. The side limit also keeps the casts to int in range.
        if (width <= 0 || height <= 0 || fullWidth > MAX_FULL_SIDE || fullHeight > MAX_FULL_SIDE ||
            left > fullWidth || top > fullHeight || static_cast<uint32_t>(width) > fullWidth - left ||
            static_cast<uint32_t>(height) > fullHeight - top) {
            return false;
        }
        out = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(fullWidth),
               static_cast<int>(fullHeight)};
        found = true;
        return false;
    });
    return found;
}

std::vector<uint8_t> withPictureTrim(std::span<const uint8_t> png, const PictureTrim& trim) {
    // The record goes right after the header chunk; a record the picture held already is left out.
    size_t dataStart = sizeof PNG_SIGNATURE;
    std::vector<std::pair<size_t, size_t>> kept;
    if (!forEachChunkBeforeData(png,
                                [&](size_t start, size_t length) {
                                    // Moves past dropped records too, so the tail copied at the
                                    // end starts behind them. With just a 13-byte header chunk
                                    // before the data it ends at 8 + 12 + 13 = 33.
                                    dataStart = start + 12 + length;
                                    if (std::memcmp(png.data() + start + 4, TRIM_CHUNK, 4) != 0) {
                                        kept.emplace_back(start, 12 + length);
                                    }
                                    return true;
                                }) ||
        kept.empty()) {
        // Bytes that are not a PNG, or that have no chunk to put the record after, come back
        // unchanged.
        return {png.begin(), png.end()};
    }
    std::vector<uint8_t> out;
    out.insert(out.end(), png.begin(), png.begin() + sizeof PNG_SIGNATURE);
    for (size_t i = 0; i < kept.size(); ++i) {
        out.insert(out.end(), png.begin() + kept[i].first, png.begin() + kept[i].first + kept[i].second);
        if (i == 0) {
            appendBig32(out, TRIM_LENGTH);
            // An offset, not a pointer, because the vector may move as it grows.
            size_t typeAt = out.size();
            out.insert(out.end(), TRIM_CHUNK, TRIM_CHUNK + 4);
            for (int value : {trim.left, trim.top, trim.fullWidth, trim.fullHeight}) {
                appendBig32(out, static_cast<uint32_t>(value));
            }
            appendBig32(out, chunkChecksum(out.data() + typeAt, 4 + TRIM_LENGTH));
        }
    }
    // From the first image data chunk on, the bytes are copied as they stand.
    out.insert(out.end(), png.begin() + dataStart, png.end());
    return out;
}

bool decodeImage(std::span<const uint8_t> bytes, RgbaImage& out, std::string& error) {
    if (bytes.empty()) {
        error = "no image data";
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also when decoding fails.
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        error = std::string("cannot decode image: ") + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert image: ") + SDL_GetError();
        return false;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad rows: pitch can be larger than width * 4, while the
    // result has no gaps.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(row) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(image);
    return true;
}

namespace {

// Encodes `image` with `encode`, which writes the SDL surface it is given to a stream of bytes; false
// with a sentence in `error`.
template <typename Encode>
bool encodeWith(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error, Encode encode) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "no image to save";
        return false;
    }
    // The surface borrows the image's pixels, so it is freed before this function returns and
    // never outlives them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot wrap image: ") + SDL_GetError();
        return false;
    }
    // A stream that only grows a byte vector: the encoder writes there, never to a path.
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        error = std::string("cannot make a stream: ") + SDL_GetError();
        return false;
    }
    std::vector<uint8_t> bytes;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    // Writing only appends, so the position is always the end: a query from the current place or
    // the end answers the size, and a seek from the start is refused.
    stream->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        auto* target = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(target->size()) : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const uint8_t*>(data);
        target->insert(target->end(), from, from + size * count);
        // SDL counts written objects here, not bytes.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        // Frees only the stream; the bytes belong to encodeWith and are still needed after the
        // close.
        SDL_FreeRW(self);
        return 0;
    };
    // `encode` must close the stream, which both callers do by passing 1 to SDL_image; it is not
    // touched again here.
    int status = encode(surface, stream);
    SDL_FreeSurface(surface);
    if (status != 0) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

bool encodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error) {
    return encodeWith(image, out, error, [](SDL_Surface* surface, SDL_RWops* stream) {
        return IMG_SavePNG_RW(surface, stream, 1);
    });
}

bool savePng(const RgbaImage& image, const std::string& path, std::string& error) {
    std::vector<uint8_t> png;
    if (!encodePng(image, png, error)) {
        return false;
    }
    // The picture is encoded in full before the path is touched, so a failed encode leaves an
    // existing file as it was.
    return platform::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

bool encodeJpeg(const RgbaImage& image, int quality, std::vector<uint8_t>& out, std::string& error) {
    // JPEG has no transparency, so the alpha bytes do not survive.
    return encodeWith(image, out, error, [quality](SDL_Surface* surface, SDL_RWops* stream) {
        return IMG_SaveJPG_RW(surface, stream, 1, quality);
    });
}

bool saveJpeg(const RgbaImage& image, const std::string& path, int quality, std::string& error) {
    std::vector<uint8_t> jpeg;
    if (!encodeJpeg(image, quality, jpeg, error)) {
        return false;
    }
    return platform::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()), error);
}

}  // namespace engine::render
