/*
 * Exercises both audio engines through their public calls, using real sound files and a file
 * service that searches one temporary folder. The SDL tests run against a real mixer: they start
 * music and effects, then read back playing counts and ids, and wait in real time where a sound
 * must end by itself. The null engine is judged by its log of requests. The count of missing
 * assets is shared by the whole process, so the fixture resets it around each test. The last test
 * swaps the process-wide engine instance and puts the default back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/audio/sdl/sdl_audio_engine.h"
#include "engine/platform/file_service.h"

using engine::platform::AudioEngine;
using engine::platform::FileService;
using engine::platform::NullAudioEngine;
using engine::platform::SdlAudioEngine;

namespace {

// A mono 16-bit PCM tone of `seconds`.
void writeTone(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // The fraction is dropped: 0.15 s gives 3307 samples, 2.0 s gives 44100.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        // A square wave that changes sign every 25 samples, so one period is 50 samples and the
        // tone is 22050 / 50 = 441 Hz.
        pcm[i] = static_cast<int16_t>((i / 25) % 2 ? 8000 : -8000);
    }
    // The bytes go out as they lie in memory, which matches the little-endian order of WAV on a
    // little-endian host.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk
    // and 8 for the data header make 36, plus two bytes a sample. A 2.0 s tone gives 36 + 88200 =
    // 88236.
    u32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
    // bytes per sample frame and bits per sample, in this fixed order.
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, samples * 2);
    out.write(reinterpret_cast<const char*>(pcm.data()), samples * 2);
}

class AudioFiles : public testing::Test {
  protected:
    void SetUp() override {
        // Must come before an engine opens the device. The dummy driver needs no sound hardware,
        // and the final 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // mkdtemp writes the folder's name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/ck_audio_XXXXXX";
        _dir = mkdtemp(pattern);
        writeTone(_dir + "/bgm.wav", 2.0);
        writeTone(_dir + "/short.wav", 0.15);
        writeTone(_dir + "/btn.wav", 0.5);
        // This file is found but cannot be decoded, which sets it apart from a missing one. The
        // temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(_dir + "/broken.wav") << "not a sound";
        _files.setSearchPaths({_dir});
        engine::resetMissingAssets();
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        engine::resetMissingAssets();
    }

    std::string _dir;
    FileService _files;
};

}  // namespace

TEST_F(AudioFiles, SdlMusicPlaysStopsAndRestartsAndAShortTrackEnds) {
    SdlAudioEngine audio(_files);
    ASSERT_TRUE(audio.isOpen());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadBackgroundMusic("bgm.wav");
    audio.playBackgroundMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // A track played once ends by itself; the next one replaces it.
    audio.playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Waits at most 200 x 10 ms = 2 s for a 0.15 s track. The bound turns a track that never ends,
    // such as the earlier loop still running, into a failed check instead of a hang.
    for (int i = 0; i < 200 && audio.isBackgroundMusicPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(engine::getMissingAssetCount(), 0u);
}

TEST_F(AudioFiles, SdlMissingAndUndecodableFilesPlayNothing) {
    SdlAudioEngine audio(_files);
    ASSERT_TRUE(audio.isOpen());
    struct Case {
        const char* file;
        size_t missingReports;
    } cases[] = {{"nothing.mp3", 1}, {"broken.wav", 0}};
    for (const auto& c : cases) {
        engine::resetMissingAssets();
        audio.playBackgroundMusic(c.file, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << c.file;
        EXPECT_EQ(audio.playEffect(c.file, false, 1, 0, 1), 0u) << c.file;
        EXPECT_EQ(audio.getPlayingEffectCount(), 0) << c.file;
        // The file is asked for twice, once as music and once as an effect, and each request
        // reports a missing file: 2 for nothing.mp3, 0 for broken.wav, which exists.
        EXPECT_EQ(engine::getMissingAssetCount(), 2 * c.missingReports) << c.file;
    }
}

TEST_F(AudioFiles, SdlEffectsOverlapBeyondTheFirstChannelsAndStopById) {
    SdlAudioEngine audio(_files);
    ASSERT_TRUE(audio.isOpen());
    audio.preloadEffect("btn.wav");
    std::vector<unsigned> ids;
    for (int i = 0; i < 40; ++i) {
        // Looped, so none can end while they are counted. Loops of one effect are also not held to
        // the limit on voices that applies to once-played copies.
        ids.push_back(audio.playEffect("btn.wav", true, 1.0f, i % 2 ? -1.0f : 1.0f, 0.5f));
        ASSERT_NE(ids.back(), 0u) << i;
    }
    EXPECT_EQ(audio.getPlayingEffectCount(), 40);
    std::sort(ids.begin(), ids.end());
    // unique only finds equal neighbours, hence the sort before it; returning the end means that
    // no id was given twice.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    audio.stopEffect(ids[7]);
    EXPECT_EQ(audio.getPlayingEffectCount(), 39);
    // Stopping an id that is already stopped, or the id 0 of a sound that was not played, must
    // leave the other voices alone.
    audio.stopEffect(ids[7]);
    audio.stopEffect(0);
    EXPECT_EQ(audio.getPlayingEffectCount(), 39);
    // Music and effects do not disturb each other.
    audio.playBackgroundMusic("bgm.wav", true);
    EXPECT_EQ(audio.getPlayingEffectCount(), 39);
    audio.stopAllEffects();
    EXPECT_EQ(audio.getPlayingEffectCount(), 0);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // A once-played effect ends by itself and its channel is used again.
    EXPECT_NE(audio.playEffect("btn.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio.getPlayingEffectCount(), 1);
    for (int i = 0; i < 300 && audio.getPlayingEffectCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(audio.getPlayingEffectCount(), 0);
}

// Copies of one effect played in quick succession (a castle tapped ten times a second) are held to a
// few voices, the newest taking over the oldest; a full mixer takes over its oldest once-played voice.
// Neither is a fault: nothing is logged at the warning level.
TEST_F(AudioFiles, SdlVoicesOfOneEffectAreLimitedAndAFullMixerStealsQuietly) {
    // The sink is in place before the engine is built, so warnings from opening the mixer are
    // caught too.
    std::vector<std::string> warnings;
    engine::log::setSink([&](engine::log::Level level, std::string_view, std::string_view message) {
        if (level >= engine::log::Level::Warning) {
            warnings.emplace_back(message);
        }
    });
    SdlAudioEngine audio(_files);
    ASSERT_TRUE(audio.isOpen());
    std::vector<unsigned> taps;
    for (int i = 0; i < 40; ++i) {
        // The 2 s file outlasts the quick loop, so the count below is set by the limit and not by
        // copies that ended.
        taps.push_back(audio.playEffect("bgm.wav", false, 1, 0, 1));
        ASSERT_NE(taps.back(), 0u) << i;
    }
    EXPECT_EQ(audio.getPlayingVoiceCount("bgm.wav"), SdlAudioEngine::MAX_VOICES_PER_EFFECT);
    EXPECT_EQ(audio.getPlayingEffectCount(), SdlAudioEngine::MAX_VOICES_PER_EFFECT);
    // The newest plays are the ones sounding: stopping an old one changes nothing, a new one stops.
    audio.stopEffect(taps.front());
    EXPECT_EQ(audio.getPlayingVoiceCount("bgm.wav"), SdlAudioEngine::MAX_VOICES_PER_EFFECT);
    audio.stopEffect(taps.back());
    EXPECT_EQ(audio.getPlayingVoiceCount("bgm.wav"), SdlAudioEngine::MAX_VOICES_PER_EFFECT - 1);
    audio.stopAllEffects();

    // Every channel busy: loops that are never taken over, and one long effect played once.
    std::vector<unsigned> loops;
    for (int i = 0; i < SdlAudioEngine::MAX_CHANNELS - 1; ++i) {
        loops.push_back(audio.playEffect("btn.wav", true, 1, 0, 1));
        ASSERT_NE(loops.back(), 0u) << i;
    }
    ASSERT_NE(audio.playEffect("bgm.wav", false, 1, 0, 1), 0u);
    ASSERT_EQ(audio.getPlayingEffectCount(), SdlAudioEngine::MAX_CHANNELS);
    // With every channel taken, the only voice that may give way is the once-played bgm.wav, so
    // its count drops to 0 while the loops and the total stay the same.
    const unsigned shortOne = audio.playEffect("short.wav", false, 1, 0, 1);
    EXPECT_NE(shortOne, 0u);
    EXPECT_EQ(audio.getPlayingVoiceCount("bgm.wav"), 0);
    EXPECT_EQ(audio.getPlayingVoiceCount("btn.wav"), SdlAudioEngine::MAX_CHANNELS - 1);
    EXPECT_EQ(audio.getPlayingEffectCount(), SdlAudioEngine::MAX_CHANNELS);
    // Only loops left to take: the new effect is not played, and no loop stops.
    audio.stopEffect(shortOne);
    loops.push_back(audio.playEffect("btn.wav", true, 1, 0, 1));
    ASSERT_EQ(audio.getPlayingVoiceCount("btn.wav"), SdlAudioEngine::MAX_CHANNELS);
    EXPECT_EQ(audio.playEffect("short.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio.getPlayingVoiceCount("btn.wav"), SdlAudioEngine::MAX_CHANNELS);
    // The sink refers to the local list of warnings, so it is removed before that list goes out of
    // scope.
    engine::log::setSink({});
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(AudioFiles, VolumesAreClampedToTheUnitRange) {
    SdlAudioEngine sdl(_files);
    NullAudioEngine null(&_files);
    // The casts give both pointers the base type, which the braced list needs to have a single
    // element type.
    for (AudioEngine* audio : {static_cast<AudioEngine*>(&sdl), static_cast<AudioEngine*>(&null)}) {
        struct Case {
            float asked, kept;
        } cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {0, 0}, {1, 1}};
        for (const auto& c : cases) {
            audio->setBackgroundMusicVolume(c.asked);
            audio->setEffectsVolume(c.asked);
            EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept);
            EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept);
        }
    }
}

TEST_F(AudioFiles, NullEngineRecordsRequestsAndChecksFiles) {
    NullAudioEngine audio(&_files);
    audio.preloadBackgroundMusic("bgm.wav");
    audio.playBackgroundMusic("bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    const unsigned id = audio.playEffect("btn.wav", false, 1.0f, -0.5f, 0.75f);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(audio.playEffect("gone.mp3", false, 1, 0, 1), 0u);
    audio.playBackgroundMusic("gone.mp3", true);
    // A request for a missing file does not replace the music already playing.
    EXPECT_EQ(audio.getMusicFile(), "bgm.wav");
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(engine::getMissingAssetCount(), 2u);
    EXPECT_EQ(audio.getPreloaded(), (std::set<std::string>{"bgm.wav"}));

    const auto& calls = audio.getCalls();
    // Refused requests are logged as well: one preload, two music plays, two effects and one stop
    // make six. The effect that was not found is entry 3, with id 0.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].operation, "preloadBackgroundMusic");
    EXPECT_EQ(calls[1].operation, "playBackgroundMusic");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[2].operation, "playEffect");
    EXPECT_EQ(calls[2].file, "btn.wav");
    EXPECT_FALSE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].pitch, 1.0f);
    EXPECT_FLOAT_EQ(calls[2].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[2].gain, 0.75f);
    EXPECT_EQ(calls[2].id, id);
    EXPECT_EQ(calls[3].id, 0u);
    EXPECT_EQ(calls[5].operation, "stopBackgroundMusic");

    // Without a file service every name counts as present.
    NullAudioEngine unchecked(nullptr);
    unchecked.playBackgroundMusic("anything.mp3", false);
    EXPECT_TRUE(unchecked.isBackgroundMusicPlaying());
    // Still the two reports for gone.mp3 from above; the unchecked engine added none.
    EXPECT_EQ(engine::getMissingAssetCount(), 2u);
}

TEST(AudioEngineInstance, FallsBackToASilentEngine) {
    // Taken before anything is installed, so that its address can be compared once the installed
    // engine is removed.
    AudioEngine& silent = AudioEngine::getInstance();
    NullAudioEngine installed(nullptr);
    AudioEngine::setInstance(&installed);
    EXPECT_EQ(&AudioEngine::getInstance(), &installed);
    // The installed engine is a local object, so it must be withdrawn before the test returns, or
    // the shared pointer would outlive it.
    AudioEngine::setInstance(nullptr);
    EXPECT_EQ(&AudioEngine::getInstance(), &silent);
    EXPECT_NE(&silent, &installed);
}
