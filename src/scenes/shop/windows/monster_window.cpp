/*
 * Lays out the window for one monster on offer in an area and carries out its purchase. init
 * places the frame, price, name, text and picture around the centre, then chooses the button from
 * the lock flag and the bought flag. The price stored there is the one a tap pays: tapSummon hands
 * it to the data manager, which may refuse. After a success the window claims its action and
 * removes itself, and then the state is saved and the purchase reported.
 */
#include "scenes/shop/windows/monster_window.h"

#include <cstdio>
#include <string>

#include "engine/base/ref.h"
#include "scenes/common/window_parts.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/balance.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

// The size of every shop monster's picture.
const engine::Size ITEM_PICTURE_SIZE(200, 200);

// Area 0 with item 0 gives "m_01_2.png": the area counts from one in two digits, the item from
// two.
std::string itemPicture(int area, int item) {
    char name[32];
    std::snprintf(name, sizeof name, "m_%02d_%d.png", area + 1, item + 2);
    return name;
}

}  // namespace

MonsterWindow* MonsterWindow::create(int area, int item, bool locked, std::function<void()> onSummoned) {
    return engine::createNode(new MonsterWindow(area, item, locked, std::move(onSummoned)));
}

bool MonsterWindow::init() {
    if (!ShopWindow::init()) {
        return false;
    }
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    const engine::Vec2 c = centre();
    addFrame(c, 550, 550);
    addCloseButton();
    addPrice(Utils::coinText(data->getFormatUnlockCoin(_area, _item)));
    addPicture("sen.png", c + engine::Vec2(0, 100));
    addText(data->getItemName(_area, _item), c + engine::Vec2(0, 125));
    std::string detail;
    if (_locked) {
        // A need of 10 against an area count of 7 shows 3.
        const int missing = static_cast<int>(data->shopItemUnlockNum(_area, _item)) - data->getAreaNum(_area);
        detail = data->getMonsterName(_area) + translate->getString("after") + std::to_string(missing) +
                 translate->getString("summonUnlock");
    } else {
        detail = data->getItemDetail(_area, _item);
    }
    addText(detail, c + engine::Vec2(-220, 20), engine::Vec2(0, 1), 450, DETAIL_HEIGHT);
    addPicture(itemPicture(_area, _item), c + engine::Vec2(0, 150), engine::Vec2(0.5f, 0));

    const bool bought = data->isOpenedItem(_area, _item);
    const engine::Vec2 buttonAt = c + engine::Vec2(0, -200);
    // An item that is locked yet already bought gets no button at all, neither grey nor live.
    if (_locked) {
        if (!bought) {
            addGreyButton("btn_summons_g.png", buttonAt);
            addButtonLock(buttonAt);
        }
    } else if (bought) {
        addGreyButton("btn_summons_g2.png", buttonAt);
        addDoneStamp(c + engine::Vec2(0, 150), ITEM_PICTURE_SIZE);
    } else {
        _price = data->getUnlockCoin(_area, _item);
        window_parts::addButton(parts(), "btn_summons.png", buttonAt, [this](engine::Ref*) { tapSummon(); });
        if (!balance::canPay(data->getCoinNum(), _price)) {
            markShort();
        }
    }
    return true;
}

void MonsterWindow::tapSummon() {
    if (isClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    // A false result leaves the window open and its action unclaimed, so the player can tap again.
    if (!data->summonItem(_area, _item, _price)) {
        refuse(true);
        return;
    }
    // The result can be dropped because isClosing was checked above; from here on a second tap
    // returns at that check.
    claimAction();
    // The window goes from inside its own button's handler.
    engine::RefPtr<MonsterWindow> keep(this);
    AudioManager::getInstance()->playSE("btn.mp3");
    removeFromParent();
    data->save();
    reportPurchase();
}
