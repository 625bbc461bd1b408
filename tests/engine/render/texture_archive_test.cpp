/*
 * Checks the encrypted texture archive by encoding small pictures, altering the bytes or the key,
 * and decoding again. A good archive must give back the same pixels, while a damaged one must be
 * refused with an error that names the kind of damage. The size can also be read from the header
 * alone, and the tests fix which faults that already catches. The last test covers the text form
 * of the archive key.
 */
#include "engine/render/texture_archive.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

const ArchiveKey KEY{{0x6b43a1f2, 0x91d70c3e, 0x2fe85b47, 0xc05a93d1}};

// Each channel, alpha included, depends on the position, so swapped, shifted or dropped bytes
// would show up in the round trip. At 37 x 19 the largest products are 36 * 7 = 252 and 18 * 13 =
// 234, so none wraps.
RgbaImage gradient(int width, int height) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                                 static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x)});
        }
    }
    return image;
}

TEST(TextureArchive, RoundTripKeepsEveryPixelAndIsRepeatable) {
    RgbaImage image = gradient(37, 19);
    std::vector<uint8_t> bytes = encodeTextureArchive(image, KEY);
    ASSERT_GT(bytes.size(), 72u);
    // Equal picture and key give equal bytes, so the nonce can't come from a random source.
    EXPECT_EQ(encodeTextureArchive(image, KEY), bytes);

    RgbaImage decoded;
    std::string error;
    ASSERT_TRUE(decodeTextureArchive(bytes, KEY, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 19);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(TextureArchive, DifferentPicturesGetDifferentNonces) {
    RgbaImage a = gradient(8, 8);
    RgbaImage b = a;
    b.pixels[0] ^= 1;
    std::vector<uint8_t> ea = encodeTextureArchive(a, KEY);
    std::vector<uint8_t> eb = encodeTextureArchive(b, KEY);
    // The nonce is the 24 bytes from offset 32 to 55. One changed bit in the picture must change
    // it, so that different pictures under one key don't share a nonce.
    EXPECT_NE(std::vector<uint8_t>(ea.begin() + 32, ea.begin() + 56),
              std::vector<uint8_t>(eb.begin() + 32, eb.begin() + 56));
}

TEST(TextureArchive, WrongKeyIsRefusedAsSuch) {
    std::vector<uint8_t> bytes = encodeTextureArchive(gradient(4, 4), KEY);
    ArchiveKey other = KEY;
    other.parts[3] ^= 0x100;
    RgbaImage out;
    // A marker value: a refused decode must leave the output as it was.
    out.width = 99;
    std::string error;
    EXPECT_FALSE(decodeTextureArchive(bytes, other, out, error));
    EXPECT_NE(error.find("different archive key"), std::string::npos) << error;
    EXPECT_EQ(out.width, 99);
}

TEST(TextureArchive, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = encodeTextureArchive(gradient(16, 16), KEY);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* errorPart;
    };
    // Changes one bit in a copy; an XOR with a nonzero value can't leave the byte as it was.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x40;
        return b;
    };
    // Overwrites the width, stored at offset 8 with the lowest byte first: 17 becomes 11 00 00 00
    // in hexadecimal. The good archive is 16 wide.
    auto withSize = [&](uint32_t w) {
        std::vector<uint8_t> b = good;
        b[8] = static_cast<uint8_t>(w);
        b[9] = static_cast<uint8_t>(w >> 8);
        b[10] = static_cast<uint8_t>(w >> 16);
        b[11] = static_cast<uint8_t>(w >> 24);
        return b;
    };
    // Cutting off the end counts as "damaged" and not "truncated": the header is whole, and the
    // fault appears only when the contents are checked.
    const Case cases[] = {
        {"empty", {}, "truncated"},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 56), "truncated"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5), "damaged"},
        {"magic", flipped(0), "magic"},
        {"version", flipped(4), "version"},
        {"ciphertext byte", flipped(good.size() / 2 + 28), "damaged"},
        {"tag byte", flipped(good.size() - 1), "damaged"},
        {"nonce byte", flipped(40), "damaged"},
        // The size is authenticated: a changed width is caught before the pixels are trusted.
        {"width changed", withSize(17), "damaged"},
        {"width huge", withSize(0x7fffffff), "unreasonable"},
        {"width zero", withSize(0), "unreasonable"},
    };
    for (const Case& c : cases) {
        RgbaImage out;
        std::string error;
        EXPECT_FALSE(decodeTextureArchive(c.bytes, KEY, out, error)) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
        // The header alone tells only what lies before the ciphertext; the rest waits for the decode.
        int width = 0;
        int height = 0;
        // Errors other than "damaged" are found in the header, so reading the size must fail for
        // them too. For the rest it succeeds, even with the changed width of 17, so a size read
        // this way is not yet authenticated. The std::string makes this compare text and not
        // pointers.
        const bool headerDamage = std::string(c.errorPart) != "damaged";
        EXPECT_EQ(readTextureArchiveSize(c.bytes, KEY, width, height, error), !headerDamage) << c.what;
    }
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(readTextureArchiveSize(good, KEY, width, height, error)) << error;
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    ArchiveKey other = KEY;
    other.parts[0] ^= 1;
    EXPECT_FALSE(readTextureArchiveSize(good, other, width, height, error));
    EXPECT_NE(error.find("different archive key"), std::string::npos) << error;
}

TEST(TextureArchive, EncodeRefusesInconsistentImages) {
    EXPECT_TRUE(encodeTextureArchive(RgbaImage{}, KEY).empty());
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes and this one has 15. Refusal is shown by an empty
    // result, as there is no error text.
    EXPECT_TRUE(encodeTextureArchive(RgbaImage{2, 2, std::vector<uint8_t>(15)}, KEY).empty());
}

TEST(ArchiveKeyText, ParsesFourNumbers) {
    struct Case {
        const char* text;
        bool ok;
        ArchiveKey key;
    };
    // Decimal and hexadecimal may be mixed, with spaces around a number. 4294967295 is the largest
    // value that fits in 32 bits, and one more is refused instead of wrapping to 0.
    const Case cases[] = {
        {"0x6b43a1f2,0x91d70c3e,0x2fe85b47,0xc05a93d1", true, KEY},
        {"1,2,3,4294967295", true, {{1, 2, 3, 4294967295u}}},
        {"0X0A, 10 ,0xff,0", true, {{10, 10, 255, 0}}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2,,4", false, {}},
        {"1,2,3,4294967296", false, {}},
        {"0x,2,3,4", false, {}},
        {"1,2,3,4x", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // The sevens must survive a refusal, even when the first numbers of the text were valid,
        // as in "1,2,3,4x".
        ArchiveKey parsed{{7, 7, 7, 7}};
        EXPECT_EQ(parseArchiveKey(c.text, parsed), c.ok) << c.text;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(parsed.parts[i], c.ok ? c.key.parts[i] : 7u) << c.text << " part " << i;
        }
    }
}

}  // namespace
}  // namespace engine::render
