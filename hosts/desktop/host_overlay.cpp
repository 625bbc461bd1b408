/*
 * Draws the desktop's additions over the game: a notice bar while there is a notice, then a dimmed
 * screen with a message while the host shows a video or an interstitial. The host's countdowns are
 * read afresh on each draw, so nothing here has to be told when an advert starts or ends. The two
 * labels are made on first use, kept between frames, and drawn by a direct visit() with the
 * identity transform.
 */
#include "desktop/host_overlay.h"

#include <cmath>
#include <string>

#include "desktop/desktop_platform_host.h"
#include "engine/nodes/label.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "services/translate_manager.h"
#include "state/utils.h"

namespace desktop {

namespace {

// The stand-in's two lines in the game's languages; "%s" is the video's seconds left.
struct OverlayTexts {
    const char* video;
    const char* advert;
};
constexpr OverlayTexts JAPANESE_TEXTS{"動画広告  あと%s秒", "広告（タップで閉じる）"};
constexpr OverlayTexts CHINESE_TEXTS{"影片廣告  還有%s秒", "廣告（點一下即可關閉）"};

}  // namespace

HostOverlay::HostOverlay() = default;
HostOverlay::~HostOverlay() = default;

// On a visible size of 640 by 1136 the bar spans x 140 to 510 and y 886 to 956, and the label sits
// at its middle, (325, 921).
void HostOverlay::drawNotice(engine::render::Renderer& renderer) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::AffineTransform identity = engine::AffineTransform::identity();
    // Between the header's buttons on the left and the field's right edge.
    renderer.fillRect(identity, engine::Rect(140, size.height - 250, size.width - 270, 70),
                      engine::Color4B(0, 0, 0, 190));
    if (!_noticeLabel) {
        _noticeLabel = TranslateManager::getInstance()->getLabel(_notice, 26);
        // The bar is already drawn by now; without a label it stays blank, and the next frame
        // tries again.
        if (!_noticeLabel) {
            return;
        }
        _noticeLabel->setTextColor(engine::Color4B(255, 255, 255, 255));
    } else {
        _noticeLabel->setString(_notice);
    }
    _noticeLabel->setPosition(140 + (size.width - 270) / 2, size.height - 215);
    _noticeLabel->visit(renderer, identity);
}

void HostOverlay::draw(engine::render::Renderer& renderer, const DesktopPlatformHost& host) {
    TranslateManager* translate = TranslateManager::getInstance();
    const bool chinese = translate->getLocale() == "zh-tw";
    // Any locale other than "zh-tw" gets the Japanese texts.
    const OverlayTexts& texts = chinese ? CHINESE_TEXTS : JAPANESE_TEXTS;
    if (!_notice.empty()) {
        drawNotice(renderer);
    }
    std::string text;
    // The video comes first when both countdowns run. Its seconds are rounded up, so 4.2 left
    // reads 5, and 0 is not shown while any time remains.
    if (host.getVideoSecondsLeft() >= 0) {
        text = Utils::fillPlaceholders(
            texts.video, {std::to_string(static_cast<int>(std::ceil(host.getVideoSecondsLeft())))});
    } else if (host.getInterstitialSecondsLeft() >= 0) {
        text = texts.advert;
    } else {
        return;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::AffineTransform identity = engine::AffineTransform::identity();
    // Painted from back to front: the see-through black over the whole screen, the solid panel,
    // then the text. At 640 by 1136 the panel is 520 wide and runs from y 508 to 628.
    renderer.fillRect(identity, engine::Rect(0, 0, size.width, size.height), engine::Color4B(0, 0, 0, 200));
    renderer.fillRect(identity, engine::Rect(60, size.height / 2 - 60, size.width - 120, 120),
                      engine::Color4B(40, 52, 96, 255));
    // In the game's font for its language, made again when the language changed.
    if (!_label || chinese != _labelChinese) {
        _label = translate->getLabel(text, 32);
        // Remembers the language the label was made for, so that later frames can tell when it has
        // changed.
        _labelChinese = chinese;
        if (!_label) {
            return;
        }
        _label->setTextColor(engine::Color4B(255, 255, 255, 255));
    } else {
        // In the same language only the text changes, as when the seconds count down.
        _label->setString(text);
    }
    _label->setPosition(size.width / 2, size.height / 2);
    _label->visit(renderer, identity);
}

}  // namespace desktop
