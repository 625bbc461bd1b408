#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/rect.h"
#include "engine/nodes/label.h"
#include "engine/scene/node.h"

namespace text_layout {

// A text as it is laid out on the screen: its label and its bounds in world units.
struct PlacedText {
    const engine::Label* label;
    engine::Rect box;
};

inline std::string describe(const PlacedText& text) {
    const engine::Rect& b = text.box;
    return "\"" + text.label->getString() + "\" at (" + std::to_string(b.getMinX()) + ", " +
           std::to_string(b.getMinY()) + ")-(" + std::to_string(b.getMaxX()) + ", " +
           std::to_string(b.getMaxY()) + ")";
}

// Every label under `root` (root included) that is drawn: visible along its whole path, not fully
// transparent as displayed, with a text. Its box is the content rectangle mapped to world units.
inline void collectTexts(const engine::Node* root, std::vector<PlacedText>& out) {
    if (!root->isVisible()) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(root);
        label && !label->getString().empty() && label->getDisplayedOpacity() > 0) {
        const engine::Size size = label->getContentSize();
        out.push_back({label, label->getNodeToWorldTransform().applyToRect(
                                  engine::Rect(0, 0, size.width, size.height))});
    }
    for (const engine::Node* child : root->getChildren()) {
        collectTexts(child, out);
    }
}

inline std::vector<PlacedText> collectTexts(const engine::Node* root) {
    std::vector<PlacedText> out;
    collectTexts(root, out);
    return out;
}

// What is wrong with a set of texts on one screen: every pair whose boxes share more than `slack`
// units in both directions, and every text reaching outside `screen` by more than `slack`. Empty when
// every text stands whole and apart.
inline std::vector<std::string> layoutFaults(const std::vector<PlacedText>& texts, const engine::Rect& screen,
                                             float slack = 0.5f) {
    std::vector<std::string> faults;
    for (size_t i = 0; i < texts.size(); ++i) {
        const engine::Rect& a = texts[i].box;
        if (a.getMinX() < screen.getMinX() - slack || a.getMaxX() > screen.getMaxX() + slack ||
            a.getMinY() < screen.getMinY() - slack || a.getMaxY() > screen.getMaxY() + slack) {
            faults.push_back(describe(texts[i]) + " leaves the screen");
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const engine::Rect& b = texts[j].box;
            const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float up = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            if (across > slack && up > slack) {
                faults.push_back(describe(texts[i]) + " overlaps " + describe(texts[j]));
            }
        }
    }
    return faults;
}

inline std::vector<std::string> layoutFaults(const engine::Node* root, const engine::Rect& screen,
                                             float slack = 0.5f) {
    return layoutFaults(collectTexts(root), screen, slack);
}

}  // namespace text_layout
