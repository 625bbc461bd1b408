#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

// The key of the texture archives: four 32-bit parts, set by the application before the first
// sheet is loaded and given to the asset builder as the same four numbers.
struct ArchiveKey {
    uint32_t parts[4];
};

// Pixels in RGBA8888 order with straight (not premultiplied) alpha, rows from top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The texture archive (the "*.pvr.ccz" file of a sprite sheet). All integers are little endian.
//
//   offset size  field
//        0    4  magic "CKTA"
//        4    1  format version, 1
//        5    3  zero
//        8    4  width in pixels
//       12    4  height in pixels
//       16   16  key check: BLAKE2b-128 of the archive key under the personal tag "ck-check"
//       32   24  nonce of XChaCha20-Poly1305
//       56    -  XChaCha20-Poly1305 (IETF) ciphertext with its 16-byte tag; the additional data is
//                bytes 0..55; the plaintext is the zlib stream of width * height * 4 pixel bytes
//
// The cipher key is BLAKE2b-256 of the four parts (each written little endian) under the personal
// tag "ck-texarc". The nonce is a keyed BLAKE2b of the compressed pixels, so that the same picture
// and key always give the same file (rebuilt assets compare equal) without ever reusing a nonce for
// different contents. The key check lets a reader tell a wrong key from a damaged file.
std::vector<uint8_t> encodeTextureArchive(const RgbaImage& image, const ArchiveKey& key);

// Decodes an archive written by encodeTextureArchive. A wrong key, a damaged or truncated file, or
// an unreasonable size is refused: false, with a sentence in `error`, and `out` left unchanged.
bool decodeTextureArchive(std::span<const uint8_t> bytes, const ArchiveKey& key, RgbaImage& out,
                          std::string& error);

// Checks the archive's header (magic, version, size, key check) without decrypting its pixels and
// gives its size in pixels; false, with a sentence in `error`, for anything decodeTextureArchive
// would refuse before it opens the ciphertext.
bool readTextureArchiveSize(std::span<const uint8_t> bytes, const ArchiveKey& key, int& width, int& height,
                            std::string& error);

// Parses "0x6b43a1f2,0x91d70c3e,..." (four numbers, decimal or 0x hex, comma separated).
bool parseArchiveKey(std::string_view text, ArchiveKey& out);

}  // namespace engine::render
