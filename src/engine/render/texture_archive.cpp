/*
 * Packs an RGBA picture into an encrypted archive, unpacks it again, and reads the four-part key
 * from text. Encoding compresses the pixels, fills the header, then encrypts the compressed bytes
 * with that header as additional data. Decoding goes the other way: the header checks of
 * readTextureArchiveSize come first, then decryption, then inflation. Both directions derive the
 * cipher key and the key check through hashPersonal, so a change to the tags, the key's byte order
 * or the header layout must be made on both sides and makes existing archives unreadable.
 */
#include "engine/render/texture_archive.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <limits>

namespace engine::render {

namespace {

constexpr size_t HEADER_SIZE = 56;
constexpr size_t CHECK_OFFSET = 16;
constexpr size_t NONCE_OFFSET = 32;
constexpr size_t CHECK_SIZE = 16;
constexpr uint8_t VERSION = 1;
// Larger sheets than this are not made by the packer (2048 at most); the bound keeps a damaged
// header from asking for gigabytes.
constexpr uint32_t MAX_SIDE = 8192;

// The header leaves 56 - 32 = 24 bytes for the nonce; a longer one would run into the ciphertext.
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

using Personal = std::array<unsigned char, crypto_generichash_blake2b_PERSONALBYTES>;

// Cuts the text at the tag's length and pads a shorter one with zeros, because the hash reads a
// fixed number of bytes and not a terminated string.
Personal personalTag(const char* text) {
    Personal tag{};
    std::memcpy(tag.data(), text, std::min(std::strlen(text), tag.size()));
    return tag;
}

// Shifts each part out lowest byte first, so the hashed bytes do not depend on the processor: a
// part 0x01020304 becomes 04 03 02 01.
std::array<unsigned char, 16> keyBytes(const ArchiveKey& key) {
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<unsigned char>((key.parts[i] >> (8 * b)) & 0xff);
        }
    }
    return bytes;
}

// Hashes the key bytes as the message, with no hash key and no salt, so the tag and the output
// size alone set the results for one archive key apart.
void hashPersonal(unsigned char* out, size_t outSize, const ArchiveKey& key, const char* tag) {
    auto bytes = keyBytes(key);
    Personal personal = personalTag(tag);
    crypto_generichash_blake2b_salt_personal(out, outSize, bytes.data(), bytes.size(), nullptr, 0, nullptr,
                                             personal.data());
}

void putU32(uint8_t* at, uint32_t value) {
    for (int b = 0; b < 4; ++b) {
        at[b] = static_cast<uint8_t>((value >> (8 * b)) & 0xff);
    }
}

uint32_t getU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// sodium_init answers 1 when the library was already set up, so only a negative result is a
// failure. The static keeps the first answer, a failure included, for later calls.
bool ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::vector<uint8_t> encodeTextureArchive(const RgbaImage& image, const ArchiveKey& key) {
    // The pixel buffer must hold exactly four bytes a pixel: a 640 x 2 image needs 5120. Failures
    // are reported by an empty vector alone.
    if (!ensureSodium() || image.width <= 0 || image.height <= 0 ||
        static_cast<uint32_t>(image.width) > MAX_SIDE || static_cast<uint32_t>(image.height) > MAX_SIDE ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return {};
    }
    // compressBound gives the worst case; compress2 replaces it with the size really used, and the
    // resize below drops the rest before the bytes are hashed and encrypted.
    uLongf compressedSize = compressBound(static_cast<uLong>(image.pixels.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, image.pixels.data(),
                  static_cast<uLong>(image.pixels.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    compressed.resize(compressedSize);

    unsigned char cipherKey[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    hashPersonal(cipherKey, sizeof cipherKey, key, "ck-texarc");

    // The vector starts zeroed, which gives header bytes 5 to 7 the zeros that the reader insists
    // on.
    std::vector<uint8_t> out(HEADER_SIZE + compressed.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    std::memcpy(out.data(), "CKTA", 4);
    out[4] = VERSION;
    putU32(out.data() + 8, static_cast<uint32_t>(image.width));
    putU32(out.data() + 12, static_cast<uint32_t>(image.height));
    hashPersonal(out.data() + CHECK_OFFSET, CHECK_SIZE, key, "ck-check");
    // The nonce must be in place before the encryption below, which authenticates all 56 header
    // bytes; a header field written later would make decoding fail.
    crypto_generichash_blake2b(out.data() + NONCE_OFFSET, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                               compressed.data(), compressed.size(), cipherKey, sizeof cipherKey);

    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + HEADER_SIZE, &cipherSize, compressed.data(),
                                               compressed.size(), out.data(), HEADER_SIZE, nullptr,
                                               out.data() + NONCE_OFFSET, cipherKey);
    sodium_memzero(cipherKey, sizeof cipherKey);
    out.resize(HEADER_SIZE + cipherSize);
    return out;
}

bool readTextureArchiveSize(std::span<const uint8_t> bytes, const ArchiveKey& key, int& width, int& height,
                            std::string& error) {
    if (!ensureSodium()) {
        error = "the cipher library could not be initialised";
        return false;
    }
    // The fixed offsets read below are in bounds only after this test: 56 header bytes and a
    // 16-byte tag make 72 the smallest size accepted.
    if (bytes.size() < HEADER_SIZE + crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        error = "texture archive is truncated (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    if (std::memcmp(bytes.data(), "CKTA", 4) != 0) {
        error = "not a texture archive (wrong magic)";
        return false;
    }
    if (bytes[4] != VERSION || bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 0) {
        error = "texture archive has an unknown format version " + std::to_string(bytes[4]);
        return false;
    }
    const uint32_t wide = getU32(bytes.data() + 8);
    const uint32_t high = getU32(bytes.data() + 12);
    if (wide == 0 || high == 0 || wide > MAX_SIDE || high > MAX_SIDE) {
        error =
            "texture archive has an unreasonable size " + std::to_string(wide) + "x" + std::to_string(high);
        return false;
    }
    unsigned char check[CHECK_SIZE];
    hashPersonal(check, sizeof check, key, "ck-check");
    if (sodium_memcmp(check, bytes.data() + CHECK_OFFSET, CHECK_SIZE) != 0) {
        error = "texture archive was made with a different archive key";
        return false;
    }
    // Written only once every check has passed, so a refused archive leaves the caller's values
    // alone.
    width = static_cast<int>(wide);
    height = static_cast<int>(high);
    return true;
}

bool decodeTextureArchive(std::span<const uint8_t> bytes, const ArchiveKey& key, RgbaImage& out,
                          std::string& error) {
    int sizeX = 0;
    int sizeY = 0;
    if (!readTextureArchiveSize(bytes, key, sizeX, sizeY, error)) {
        return false;
    }
    const auto width = static_cast<uint32_t>(sizeX);
    const auto height = static_cast<uint32_t>(sizeY);

    unsigned char cipherKey[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    hashPersonal(cipherKey, sizeof cipherKey, key, "ck-texarc");
    std::vector<uint8_t> compressed(bytes.size() - HEADER_SIZE);
    unsigned long long compressedSize = 0;
    // The header goes in as additional data, so a changed width or height fails here just as
    // changed ciphertext does.
    int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
        compressed.data(), &compressedSize, nullptr, bytes.data() + HEADER_SIZE, bytes.size() - HEADER_SIZE,
        bytes.data(), HEADER_SIZE, bytes.data() + NONCE_OFFSET, cipherKey);
    // Wiped before the result is looked at, so that the failure path clears the key too.
    sodium_memzero(cipherKey, sizeof cipherKey);
    if (opened != 0) {
        error = "texture archive is damaged (authentication failed)";
        return false;
    }

    // With sides of at most 8192 this is at most 8192 * 8192 * 4 = 268435456 bytes, which fits
    // zlib's 32-bit counters.
    size_t pixelBytes = static_cast<size_t>(width) * height * 4;
    std::vector<uint8_t> pixels(pixelBytes);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "zlib could not be initialised";
        return false;
    }
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressedSize);
    stream.next_out = pixels.data();
    stream.avail_out = static_cast<uInt>(pixelBytes);
    int status = inflate(&stream, Z_FINISH);
    bool wholeInput = stream.avail_in == 0;
    size_t produced = pixelBytes - stream.avail_out;
    inflateEnd(&stream);
    // Too many pixels keep the stream from ending within the buffer, too few leave `produced`
    // short, and bytes after the stream's end leave input over.
    if (status != Z_STREAM_END || !wholeInput || produced != pixelBytes) {
        error = "texture archive pixels do not match its size " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels = std::move(pixels);
    return true;
}

// Spaces may stand around each number, and `out` is written only when the whole text has been
// accepted.
bool parseArchiveKey(std::string_view text, ArchiveKey& out) {
    ArchiveKey key{};
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        int base = 10;
        // Only the prefix selects hexadecimal; a leading zero alone does not, so "010" is ten.
        if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            base = 16;
            at += 2;
        }
        uint64_t value = 0;
        size_t digits = 0;
        while (at < text.size()) {
            char c = text[at];
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (base == 16 && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (base == 16 && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                break;
            }
            // The value is at most 32 bits wide before each step, so the 64-bit product cannot
            // overflow before the test: 4294967295 passes, 4294967296 is refused.
            value = value * base + digit;
            if (value > std::numeric_limits<uint32_t>::max()) {
                return false;
            }
            ++digits;
            ++at;
        }
        // Catches an empty part, as in "1,,3,4", and a bare "0x".
        if (digits == 0) {
            return false;
        }
        key.parts[part] = static_cast<uint32_t>(value);
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        // The last part takes no comma, so a fifth number or a trailing comma is left over and
        // fails the end test below.
        if (part < 3) {
            if (at >= text.size() || text[at] != ',') {
                return false;
            }
            ++at;
        }
    }
    if (at != text.size()) {
        return false;
    }
    out = key;
    return true;
}

}  // namespace engine::render
