#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

// Keeps a scaled copy of a picture in step with it: scales a 32-bit picture (one byte a channel, in
// any order) smoothly, by bilinear filtering, into a rectangle of the same layout, and on each later
// frame rescales only the output pixels that read a changed part of the picture (in each row, the
// span from its first to its last changed pixel). The column and row
// maps are computed once for the two sizes, so a frame is only the filtering itself.
class PictureScaler {
  public:
    // A run of output rows [first, end) that a call rewrote, in the output's columns [left, right).
    struct Rows {
        int first;
        int end;
        int left;
        int right;
    };

    // Sizes in pixels, each at least 1. Forgets the picture it kept: the next update scales it all.
    void setSizes(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);
    // The next update scales every row, as after setSizes (the output was drawn over, say).
    void invalidate() { _whole = true; }

    // Brings `output` (the rectangle's top-left pixel; strides in pixels) up to date with `picture`
    // and returns the runs of output rows it wrote, top to bottom, each with the columns it wrote in;
    // none when nothing changed. The alpha
    // byte of what it writes is opaque.
    std::vector<Rows> update(const uint32_t* picture, size_t pictureStride, uint32_t* output,
                             size_t outputStride);

    int getOutputWidth() const { return _outputWidth; }
    int getOutputHeight() const { return _outputHeight; }

  private:
    // Where an output column or row reads: two neighbours and the second's weight out of 256.
    struct Tap {
        int first;
        int second;
        uint32_t weight;
    };

    static std::vector<Tap> mapAxis(int from, int to);
    // The output row's columns [left, right) from the picture (`out` is the row's first pixel).
    void scaleRow(const uint32_t* picture, size_t pictureStride, int row, int left, int right, uint32_t* out);
    // Keeps what changed of the picture's row `y` and where; false when nothing did.
    bool keepRow(const uint32_t* now, int y);

    int _pictureWidth = 0;
    int _pictureHeight = 0;
    int _outputWidth = 0;
    int _outputHeight = 0;
    std::vector<Tap> _columns;
    std::vector<Tap> _rows;
    // Each column's weight four times over, once a channel.
    std::vector<uint16_t> _columnWeights;
    // The picture as last scaled, to find the rows that changed since.
    std::vector<uint32_t> _kept;
    std::vector<uint8_t> _changed;
    // The span [first, end) of each changed row between its first and last changed pixel.
    std::vector<int> _changedFirst;
    std::vector<int> _changedEnd;
    // One row of the picture blended between two of its rows.
    std::vector<uint32_t> _blended;
    bool _whole = true;
};

}  // namespace desktop
