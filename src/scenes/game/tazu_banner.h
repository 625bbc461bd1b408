#pragma once

#include <string>

class TazuAdManager;

namespace engine {
class Node;
}

// The promotion banner in the castle screen's upper right corner: the promoted app's cached pictures
// as an endless animation under a tap area that opens the app's store page. Shown only after the
// tutorial and only once every picture of the chosen ad is on disk.
class TazuBanner {
  public:
    // The banner's two nodes share the tag and z-order of the animation toggle.
    static constexpr int TAG = 188;
    static constexpr float FRAME_SECONDS = 0.25f;

    // Adds the banner to `parent` (the castle layer) when `ads` (null: the process-wide promotion
    // manager) has an ad ready and the tutorial is over; answers whether it did.
    static bool show(engine::Node* parent, TazuAdManager* ads = nullptr);
    // The banner's tap: the store page of `storeId`, then the analytics view of the click.
    static void open(const std::string& storeId);
};
