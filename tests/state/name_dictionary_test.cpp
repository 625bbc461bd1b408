/*
 * Checks how the texts of castles, areas, monsters, items, medals and stories are read from the
 * property list of the chosen language. The fixture serializes a full dictionary into the
 * in-memory assets, and the state loads it when made or when loadNamedict is called. Each
 * generated text carries its language tag, key and index, so a wrong file, list or position shows
 * up in the comparison. Failed lookups give an empty value and raise the missing asset count.
 */
#include "engine/base/missing_assets.h"
#include "engine/platform/plist.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using engine::platform::PlistValue;
using engine::platform::serializePlist;

class NameDictionary : public StateTest {
  protected:
    static std::string dictionary(const std::string& tag) {
        auto strings = [&](const std::string& key, int count) {
            PlistValue::Array array;
            for (int i = 0; i < count; ++i) {
                // The text holds a backslash followed by the letter n, not a line break. This lets
                // the tests tell getters that convert the pair from those that return it
                // untouched.
                array.emplace_back(tag + " " + key + " " + std::to_string(i) + "\\nline two");
            }
            return PlistValue(array);
        };
        PlistValue::Dict dict;
        dict["castleName"] = strings("castleName", 7);
        dict["castleDetail"] = strings("castleDetail", 7);
        dict["areaName"] = strings("areaName", 12);
        dict["monsterName"] = strings("monsterName", 12);
        dict["monsterDetail"] = strings("monsterDetail", 12);
        dict["medal"] = strings("medal", 27);
        dict["story"] = strings("story", 17);
        PlistValue::Array items;
        PlistValue::Array details;
        for (int area = 0; area < 12; ++area) {
            // Items are nested by area, three to each, so getItemName(3, 2) reads the last entry
            // of the fourth inner list.
            items.push_back(strings("itemName" + std::to_string(area), 3));
            details.push_back(strings("itemDetail" + std::to_string(area), 3));
        }
        dict["itemName"] = PlistValue(items);
        dict["itemDetail"] = PlistValue(details);
        PlistValue::Array types;
        for (int i = 0; i < 27; ++i) {
            // Types run through 1 to 4, so medal 5 gets 5 % 4 + 1 = 2, and 0 can stand only for an
            // absent entry.
            types.emplace_back(i % 4 + 1);
        }
        dict["medalType"] = PlistValue(types);
        return serializePlist(PlistValue(dict));
    }
};

TEST_F(NameDictionary, EntriesOfTheChosenLanguageWithLineBreaksWhereTheyBelong) {
    _assets["plist/name_ja.plist"] = dictionary("ja");
    _assets["plist/name_zh-tw.plist"] = dictionary("zh");
    auto data = make();
    ASSERT_EQ(data->getLanguageType(), 9);
    // Names and stories keep the backslash and n as stored, while the castle, monster, item and
    // medal details turn them into a real line break.
    EXPECT_EQ(data->getCastleName(6), "ja castleName 6\\nline two");
    EXPECT_EQ(data->getCastleDetail(2), "ja castleDetail 2\nline two");
    EXPECT_EQ(data->getAreaName(11), "ja areaName 11\\nline two");
    EXPECT_EQ(data->getMonsterName(0), "ja monsterName 0\\nline two");
    EXPECT_EQ(data->getMonsterDetail(5), "ja monsterDetail 5\nline two");
    EXPECT_EQ(data->getItemName(3, 2), "ja itemName3 2\\nline two");
    EXPECT_EQ(data->getItemDetail(11, 0), "ja itemDetail11 0\nline two");
    EXPECT_EQ(data->getMedalDetail(26), "ja medal 26\nline two");
    EXPECT_EQ(data->getMedalType(5), 2);
    EXPECT_EQ(data->getStoryName(16), "ja story 16\\nline two");
    data->setLanguageType(1);
    EXPECT_EQ(data->getAreaName(1), "ja areaName 1\\nline two");  // until the dictionary is reloaded
    data->loadNamedict();
    EXPECT_EQ(data->getAreaName(1), "zh areaName 1\\nline two");
}

TEST_F(NameDictionary, AbsentEntriesAreEmptyAndReported) {
    _assets["plist/name_ja.plist"] = dictionary("ja");
    auto data = make();
    // The count is shared by the whole process, so only its growth is compared: each of the five
    // failed lookups below must add one.
    const size_t before = engine::getMissingAssetCount();
    EXPECT_EQ(data->getCastleName(7), "");
    EXPECT_EQ(data->getCastleName(-1), "");
    EXPECT_EQ(data->getItemName(12, 0), "");
    EXPECT_EQ(data->getItemName(0, 3), "");
    EXPECT_EQ(data->getMedalType(27), 0);
    EXPECT_EQ(engine::getMissingAssetCount(), before + 5);
    // A missing or unreadable dictionary leaves every entry empty.
    _assets["plist/name_ja.plist"] = "<plist><dict><key>castleName</key></dict>";
    // The reload must also drop the entries read earlier, or castle 0 would still have its
    // Japanese test name.
    data->loadNamedict();
    EXPECT_EQ(data->getCastleName(0), "");
    _assets.erase("plist/name_ja.plist");
    data->loadNamedict();
    EXPECT_EQ(data->getStoryName(0), "");
}

}  // namespace
}  // namespace state_test
