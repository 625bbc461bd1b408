#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/platform/plist.h"
#include "state/data_manager.h"

namespace app_test {

// Writes DIR/data.plist for a player past the tutorial whose first area's ten monsters earn, last seen
// ten minutes before `start`, with that day's login bonus taken. DIR ends with or without a "/".
inline void writePlayingSave(const std::string& dir, int64_t start) {
    engine::platform::PlistValue::Dict state;
    state["_tutorialState"] = DataManager::TUTORIAL_FINISHED;
    state["_coinNum"] = "0";
    state["_startNum"] = 3;
    state["_languageType"] = DataManager::LANGUAGE_JAPANESE;
    state["_areaNum0"] = 10;
    state["_lastSaveTime"] = start - 600;
    state["_lastLoginBonusDate"] = static_cast<int64_t>(20260101);
    const std::string slash = !dir.empty() && dir.back() == '/' ? "" : "/";
    std::string error;
    ASSERT_TRUE(engine::platform::savePlistFile(dir + slash + DataManager::SAVE_FILE_NAME,
                                                engine::platform::PlistValue(state), error))
        << error;
}

}  // namespace app_test
