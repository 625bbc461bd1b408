#include "desktop/host_overlay.h"

#include <cmath>
#include <string>

#include "desktop/desktop_platform_host.h"
#include "engine/nodes/label.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace desktop {

namespace {
// A font of the desktop that every machine with the game's packages has.
constexpr const char* OVERLAY_FONT = "Noto Sans CJK JP";
}  // namespace

HostOverlay::HostOverlay() = default;
HostOverlay::~HostOverlay() = default;

void HostOverlay::drawNotice(engine::render::Renderer& renderer) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::AffineTransform identity = engine::AffineTransform::identity();
    // Between the header's buttons on the left and the field's right edge.
    renderer.fillRect(identity, engine::Rect(140, size.height - 250, size.width - 270, 70),
                      engine::Color4B(0, 0, 0, 190));
    if (!_noticeLabel) {
        _noticeLabel = engine::Label::createWithSystemFont(_notice, OVERLAY_FONT, 26);
        _noticeLabel->setTextColor(engine::Color4B(255, 255, 255, 255));
    } else {
        _noticeLabel->setString(_notice);
    }
    _noticeLabel->setPosition(140 + (size.width - 270) / 2, size.height - 215);
    _noticeLabel->visit(renderer, identity);
}

void HostOverlay::draw(engine::render::Renderer& renderer, const DesktopPlatformHost& host) {
    if (!_notice.empty()) {
        drawNotice(renderer);
    }
    std::string text;
    if (host.getVideoSecondsLeft() >= 0) {
        text = "Rewarded video  " + std::to_string(static_cast<int>(std::ceil(host.getVideoSecondsLeft())));
    } else if (host.getInterstitialSecondsLeft() >= 0) {
        text = "Advertisement (tap to close)";
    } else {
        return;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::AffineTransform identity = engine::AffineTransform::identity();
    renderer.fillRect(identity, engine::Rect(0, 0, size.width, size.height), engine::Color4B(0, 0, 0, 200));
    renderer.fillRect(identity, engine::Rect(60, size.height / 2 - 60, size.width - 120, 120),
                      engine::Color4B(40, 52, 96, 255));
    if (!_label) {
        _label = engine::Label::createWithSystemFont(text, OVERLAY_FONT, 32);
        _label->setTextColor(engine::Color4B(255, 255, 255, 255));
    } else {
        _label->setString(text);
    }
    _label->setPosition(size.width / 2, size.height / 2);
    _label->visit(renderer, identity);
}

}  // namespace desktop
