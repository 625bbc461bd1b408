/*
 * Checks which engine calls the audio manager makes for a given setting, current track and fever
 * state. Requests go to a manager built over a recording engine, an in-memory settings store and,
 * where music is concerned, a function that reports the fever; the tests then compare the recorded
 * calls. The manager remembers its current track by name, so the order of the requests within a
 * test decides what each one does.
 */
#include "services/audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/settings_store.h"

using engine::platform::MemorySettingsStore;
using engine::platform::NullAudioEngine;

namespace {

class AudioManagerTest : public testing::Test {
  protected:
    // What reached the audio engine, one text per call: "play NAME" (looping), "play-once NAME",
    // "stop", "effect NAME" (once, pitch 1, pan 0, gain 1), or the operation with its odd arguments.
    std::vector<std::string> played() {
        std::vector<std::string> texts;
        for (const auto& call : _audio.getCalls()) {
            if (call.operation == "playBackgroundMusic") {
                texts.push_back((call.loop ? "play " : "play-once ") + call.file);
            } else if (call.operation == "stopBackgroundMusic") {
                texts.push_back("stop");
            } else if (call.operation == "playEffect" && !call.loop && call.pitch == 1.0f &&
                       call.pan == 0.0f && call.gain == 1.0f) {
                texts.push_back("effect " + call.file);
            } else {
                // Anything unexpected, such as an effect with another pitch, keeps its raw
                // operation name and so matches none of the expected texts.
                texts.push_back(call.operation + " " + call.file);
            }
        }
        // Emptying the record makes each call of played() return just what happened since the one
        // before.
        _audio.clearCalls();
        return texts;
    }

    NullAudioEngine _audio{nullptr};
    MemorySettingsStore _settings;
    bool _fever = false;
    // Declared last because it is built from the engine and the settings above. The function reads
    // _fever when it is called, so a test can switch the fever halfway.
    AudioManager _manager{_audio, _settings, [this] { return _fever; }};
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(AudioManagerTest, ANewTrackPlaysLoopingAndTheCurrentOneIsNotRestarted) {
    EXPECT_EQ(_manager.getCurrentBGM(), "");
    _manager.playBGM("bgm.mp3");
    _manager.playBGM("bgm.mp3");
    _manager.playBGM("item_bgm.mp3");
    EXPECT_EQ(played(), (Calls{"play bgm.mp3", "play item_bgm.mp3"}));
    EXPECT_EQ(_manager.getCurrentBGM(), "item_bgm.mp3");

    // After a stop the same name still does not restart; restartBGM and another track do.
    _manager.stopBGM();
    _manager.playBGM("item_bgm.mp3");
    EXPECT_EQ(played(), (Calls{"stop"}));
    EXPECT_EQ(_manager.getCurrentBGM(), "item_bgm.mp3");
    _manager.restartBGM();
    _manager.stopBGM();
    _manager.playBGM("bgm.mp3");
    EXPECT_EQ(played(), (Calls{"play item_bgm.mp3", "stop", "play bgm.mp3"}));
}

TEST_F(AudioManagerTest, MusicOffStillChangesTheCurrentTrack) {
    _settings.setInteger("sound", 0);
    // The name is stored although nothing sounds, which is why the later restartBGM can play
    // op.mp3 without a new playBGM.
    _manager.playBGM("op.mp3");
    _manager.restartBGM();
    EXPECT_EQ(played(), Calls{});
    EXPECT_EQ(_manager.getCurrentBGM(), "op.mp3");
    _settings.setInteger("sound", 1);
    _manager.restartBGM();
    EXPECT_EQ(played(), (Calls{"play op.mp3"}));
    // A value other than exactly 1 is off.
    for (int64_t value : {2, -1, 0}) {
        _settings.setInteger("sound", value);
        // Each value asks for a track other than the current one: op is current, then bgm,
        // item_bgm and op again are requested. The silence thus comes from the setting and not
        // from a repeated name.
        _manager.playBGM(value == 2 ? "bgm.mp3" : value == -1 ? "item_bgm.mp3" : "op.mp3");
        _manager.restartBGM();
        EXPECT_EQ(played(), Calls{}) << value;
    }
}

TEST_F(AudioManagerTest, FeverRules) {
    // During a fever a request for bgm.mp3 becomes fever00.mp3. A request for fever00.mp3 itself
    // is ignored over enemy_battle.mp3 but replaces item_bgm.mp3, and op.mp3 plays as asked.
    struct Case {
        const char* current;  // made current with no fever first ("" for none)
        bool fever;
        const char* asked;
        const char* expectedCurrent;
        Calls expectedCalls;
    } cases[] = {
        {"", true, "bgm.mp3", "fever00.mp3", {"play fever00.mp3"}},
        {"fever00.mp3", true, "fever00.mp3", "fever00.mp3", {}},
        {"enemy_battle.mp3", true, "fever00.mp3", "enemy_battle.mp3", {}},
        {"enemy_battle.mp3", false, "fever00.mp3", "enemy_battle.mp3", {}},
        {"enemy_battle.mp3", true, "bgm.mp3", "fever00.mp3", {"play fever00.mp3"}},
        {"item_bgm.mp3", true, "fever00.mp3", "fever00.mp3", {"play fever00.mp3"}},
        {"fever00.mp3", false, "bgm.mp3", "bgm.mp3", {"play bgm.mp3"}},
        {"bgm.mp3", true, "op.mp3", "op.mp3", {"play op.mp3"}},
    };
    for (const auto& c : cases) {
        NullAudioEngine audio(nullptr);
        MemorySettingsStore settings;
        bool fever = false;
        AudioManager manager(audio, settings, [&] { return fever; });
        if (*c.current) {
            manager.playBGM(c.current);
        }
        audio.clearCalls();
        // Set only after the current track is in place. Any earlier, the bgm.mp3 of the last row
        // would have turned into fever00.mp3.
        fever = c.fever;
        manager.playBGM(c.asked);
        EXPECT_EQ(manager.getCurrentBGM(), c.expectedCurrent) << c.current << " -> " << c.asked;
        Calls calls;
        for (const auto& call : audio.getCalls()) {
            // The operation is not looked at, so a stray call such as a stop would show up as an
            // extra entry and fail the comparison.
            calls.push_back("play " + call.file);
        }
        EXPECT_EQ(calls, c.expectedCalls) << c.current << " -> " << c.asked;
    }
}

TEST_F(AudioManagerTest, AShareFeverTrackIsNotRestartedByItsOwnName) {
    _fever = true;
    _manager.playBGM("bgm.mp3");
    // The first request made fever00.mp3 current in place of bgm.mp3, so this one names the
    // running track and is dropped.
    _manager.playBGM("fever00.mp3");
    EXPECT_EQ(played(), (Calls{"play fever00.mp3"}));
    // The fever ends while a visitor's music plays: bgm comes back as itself.
    _manager.playBGM("enemy_battle.mp3");
    _fever = false;
    _manager.playBGM("bgm.mp3");
    EXPECT_EQ(played(), (Calls{"play enemy_battle.mp3", "play bgm.mp3"}));
}

TEST_F(AudioManagerTest, EffectsPlayOnceOnlyWhenTheSettingIsExactlyOne) {
    struct Case {
        int64_t se;  // -100: not stored, the default applies
        bool plays;
    } cases[] = {{-100, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        MemorySettingsStore settings;
        // The first row leaves the key unset and shows that effects are then on.
        if (c.se != -100) {
            settings.setInteger("se", c.se);
        }
        NullAudioEngine audio(nullptr);
        AudioManager manager(audio, settings, {});
        manager.playSE("btn.mp3");
        // Unlike music, the same effect asked for twice sounds twice.
        manager.playSE("btn.mp3");
        ASSERT_EQ(audio.getCalls().size(), c.plays ? 2u : 0u) << c.se;
        for (const auto& call : audio.getCalls()) {
            EXPECT_EQ(call.operation, "playEffect");
            EXPECT_EQ(call.file, "btn.mp3");
            EXPECT_FALSE(call.loop);
            EXPECT_FLOAT_EQ(call.pitch, 1.0f);
            EXPECT_FLOAT_EQ(call.pan, 0.0f);
            EXPECT_FLOAT_EQ(call.gain, 1.0f);
        }
    }
    // Effects do not depend on the music setting, nor music on the effects setting.
    _settings.setInteger("sound", 0);
    // No value for se has been stored here yet, so the default keeps effects on.
    _manager.playSE("coin.mp3");
    _settings.setInteger("sound", 1);
    _settings.setInteger("se", 0);
    _manager.playBGM("bgm.mp3");
    EXPECT_EQ(played(), (Calls{"effect coin.mp3", "play bgm.mp3"}));
}

TEST_F(AudioManagerTest, RestartBeforeAnyTrackPlaysNothing) {
    _manager.restartBGM();
    _manager.stopBGM();
    // With no current track restartBGM has nothing to start, while stopBGM still passes the stop
    // on to the engine.
    EXPECT_EQ(played(), (Calls{"stop"}));
}
