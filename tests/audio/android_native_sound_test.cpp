// The sound-effect object: pool building and release with the mute key, the fourteen plays, the
// single instance that survives scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/store/memory_store.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

using namespace kvx;
using Kind = SampleCall::Kind;

namespace {

// Checks the sound object by the journal that a silent sample pool keeps of the calls made to it:
// pool made, file loaded, played, unloaded, released. A test starts the menu scene, which creates
// the object, then sends it operations by name and compares the journal's new entries and the
// object's handle fields. kRows ties an operation to its file and to the field that keeps its last
// stream, so one loop covers the fourteen effects. The object outlives scene loads through a
// static Instance, which the fixture clears before and after a test.
struct Row {
    const char* operation;
    const char* file;
    // A pointer to member: sound().*row.soundId reads this effect's own field, so a play that
    // stores its stream in another effect's field is caught.
    int32_t AndroidNativeSound::*soundId;
};

// The effects in load order, written out here independently of the class's own table.
const Row kRows[] = {
    {"Menu_Plop", "plop.wav", &AndroidNativeSound::SoundID},
    {"Item_Pickup", "pickup.wav", &AndroidNativeSound::SoundID2},
    {"End_Level", "end_level_shorter.ogg", &AndroidNativeSound::SoundID3},
    {"Start_Timer", "startTimerK3_woosh2.ogg", &AndroidNativeSound::SoundID4},
    {"Unlocked_Character", "unlocked_character.ogg", &AndroidNativeSound::SoundID5},
    {"Jump_Sound", "jump-sound.wav", &AndroidNativeSound::SoundID6},
    {"Access_Denied", "access-denied.wav", &AndroidNativeSound::SoundID7},
    {"Wink", "wink-01.ogg", &AndroidNativeSound::SoundID8},
    {"GameOver", "game-over.ogg", &AndroidNativeSound::SoundID9},
    {"HalfPointsSound", "clock_clean.ogg", &AndroidNativeSound::SoundID10},
    {"EndPointsSound", "pip_4x.ogg", &AndroidNativeSound::SoundID11},
    {"Start_Timer_Cemetery", "woosh_ogg2.ogg", &AndroidNativeSound::SoundID12},
    {"Item_Pickup_Cemetery", "woosh_voldown_ogg2.ogg", &AndroidNativeSound::SoundID13},
    {"GameOver_Cemetery", "organs_failed.ogg", &AndroidNativeSound::SoundID14},
};

// An engine with a menu scene (0) that carries the sound object and an empty level scene (1).
struct SoundTest : ::testing::Test {
    Engine engine;
    MemoryStore store;
    // Gets the address of the engine's log, so the engine is declared above it and is destroyed
    // after it.
    SilentSamplePool pool{&engine.log()};

    // Instance is static, so one left by an earlier test would make the new object look like a
    // duplicate. The store and the pool are set before a scene loads because the object uses them
    // as soon as it starts.
    void SetUp() override {
        AndroidNativeSound::reset_statics();
        engine.services().store = &store;
        engine.services().sample_pool = &pool;
        // Runs at each load of the menu, so returning to it makes a second sound object beside the
        // one that survived.
        engine.scenes().add(0, "Menu", [](Engine& e) {
            e.create_object("AndroidNativeSound").add<AndroidNativeSound>();
        });
        engine.scenes().add(1, "Level", [](Engine& e) { e.create_object("Ground"); });
    }
    void TearDown() override {
        engine.shutdown();
        AndroidNativeSound::reset_statics();
    }

    void frame() { engine.frame(1.0 / 60.0); }
    void start() {
        engine.load_now(0);
        frame();
    }
    // Unlike start, this takes the asynchronous path: up to 20 frames for the load, then one more
    // so that the new scene's objects have had a frame.
    void load(int index) {
        auto op = engine.load_async(index);
        ASSERT_TRUE(op);
        for (int i = 0; i < 20 && !op->done; ++i) frame();
        ASSERT_TRUE(op->done);
        frame();
    }
    AndroidNativeSound& sound() {
        AndroidNativeSound* s = AndroidNativeSound::Instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    void call(const char* operation) {
        ASSERT_TRUE(engine.send_message(sound().object(), operation));
    }
    // Journal entries from `from` on, as lines.
    std::vector<std::string> calls_since(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < pool.journal().size(); ++i)
            out.push_back(describe(pool.journal()[i]));
        return out;
    }
    size_t count(Kind kind) const {
        size_t n = 0;
        for (const auto& c : pool.journal()) n += c.kind == kind;
        return n;
    }
    void play_all() {
        for (const Row& row : kRows) call(row.operation);
    }
};

TEST_F(SoundTest, UnmutedStartBuildsThePoolWithTheFourteenFilesInOrder) {
    start();
    const auto& j = pool.journal();
    // One entry for the pool, fourteen loads and one presence check: 1 + 14 + 1 = 16.
    ASSERT_EQ(j.size(), 16u);
    EXPECT_EQ(describe(j[0]), "make_pool 16");
    // Listed in the order of kRows, because the loop uses one index for both: i = 0 pairs FileID
    // with plop.wav and journal entry 1, i = 13 pairs FileID14 with organs_failed.ogg and entry
    // 14.
    const int32_t AndroidNativeSound::*fileIds[] = {
        &AndroidNativeSound::FileID,   &AndroidNativeSound::FileID2,  &AndroidNativeSound::FileID3,
        &AndroidNativeSound::FileID4,  &AndroidNativeSound::FileID5,  &AndroidNativeSound::FileID6,
        &AndroidNativeSound::FileID7,  &AndroidNativeSound::FileID8,  &AndroidNativeSound::FileID9,
        &AndroidNativeSound::FileID10, &AndroidNativeSound::FileID11, &AndroidNativeSound::FileID12,
        &AndroidNativeSound::FileID13, &AndroidNativeSound::FileID14};
    for (size_t i = 0; i < 14; ++i) {
        const SampleCall& load = j[1 + i];
        EXPECT_EQ(load.kind, Kind::Load);
        EXPECT_EQ(load.file, kRows[i].file);
        EXPECT_FALSE(load.from_data_folder);
        EXPECT_TRUE(load.found) << load.file;
        EXPECT_EQ(sound().*fileIds[i], load.file_handle) << load.file;
    }
    EXPECT_EQ(describe(j[15]), "present -> true");
    EXPECT_TRUE(sound().soundPoolPresent);
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(SoundTest, EveryPlayOperationPlaysItsOwnFileWithTheFixedArguments) {
    start();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(AndroidNativeSound::OperationForFile(row.file), row.operation);
        call(row.operation);
        const SampleCall& play = pool.journal().back();
        ASSERT_EQ(play.kind, Kind::Play);
        EXPECT_EQ(play.file, row.file);
        EXPECT_FLOAT_EQ(play.left, 1.0f);
        EXPECT_FLOAT_EQ(play.right, -1.0f);
        EXPECT_EQ(play.priority, 1);
        EXPECT_EQ(play.loop, 0);
        EXPECT_FLOAT_EQ(play.rate, 1.0f);
        EXPECT_NE(play.stream, 0);
        EXPECT_EQ(sound().*row.soundId, play.stream);
    }
    std::vector<std::string> heard;
    for (const Row& row : kRows) heard.push_back(row.file);
    EXPECT_EQ(pool.take_new_plays(), heard);
    EXPECT_EQ(AndroidNativeSound::OperationForFile("music.ogg"), "");
}

TEST_F(SoundTest, MutedStartBuildsNoPoolUntilUnmute) {
    // Set before start, because the object looks at the flag when it starts; later mutes and
    // unmutes reach it as messages.
    progress::set_flag(store, keys::Audio_Muted);
    start();
    EXPECT_TRUE(pool.journal().empty());
    EXPECT_FALSE(sound().soundPoolPresent);
    play_all();
    call("EndPointsSound_Stop");
    call("NativeSound_Mute");
    EXPECT_TRUE(pool.journal().empty());

    // This test does not clear the flag, so the message alone is enough to build the pool.
    call("NativeSound_UnMute");
    EXPECT_TRUE(pool.pool_exists());
    EXPECT_EQ(count(Kind::MakePool), 1u);
    EXPECT_EQ(count(Kind::Load), 14u);
    EXPECT_TRUE(sound().soundPoolPresent);
    call("Menu_Plop");
    // Only the new plop is heard: the fourteen plays asked for while muted were dropped, not kept
    // for later.
    EXPECT_EQ(pool.take_new_plays(), (std::vector<std::string>{"plop.wav"}));
}

TEST_F(SoundTest, MuteUnloadsInTableOrderThenReleasesAndSilencesThePlop) {
    start();
    std::vector<std::string> expected;
    // expected.size() + 1 is the journal index of this file's load, since entry 0 is the pool:
    // with nothing collected yet it is 1, plop.wav's. The argument is worked out before push_back
    // lengthens the list. A line reads "unload plop.wav#" and then the handle.
    for (const Row& row : kRows)
        expected.push_back(std::string("unload ") + row.file + "#" +
                           std::to_string(pool.journal()[expected.size() + 1].file_handle));
    expected.push_back("release_pool");
    expected.push_back("present -> false");

    const size_t before = pool.journal().size();
    call("NativeSound_Mute");
    EXPECT_EQ(calls_since(before), expected);
    EXPECT_FALSE(sound().soundPoolPresent);
    EXPECT_FALSE(pool.pool_exists());

    // The sound toggle plops right after muting: there is no pool to play it.
    const size_t after = pool.journal().size();
    call("Menu_Plop");
    call("NativeSound_Mute");  // muting twice does nothing more
    EXPECT_EQ(pool.journal().size(), after);
}

TEST_F(SoundTest, UnmuteWithAPoolChangesNothing) {
    start();
    const size_t before = pool.journal().size();
    const int32_t plop = sound().FileID;
    call("NativeSound_UnMute");
    EXPECT_EQ(pool.journal().size(), before);
    EXPECT_EQ(sound().FileID, plop);
}

TEST_F(SoundTest, MuteThenUnmuteRebuildsWithNewHandles) {
    start();
    const int32_t first = sound().FileID;
    call("NativeSound_Mute");
    call("NativeSound_UnMute");
    EXPECT_EQ(count(Kind::MakePool), 2u);
    // A handle from before the mute belongs to a pool that is gone, so each file must be loaded
    // anew and its field overwritten.
    EXPECT_NE(sound().FileID, first);
    call("Menu_Plop");
    EXPECT_NE(sound().SoundID, 0);
}

TEST_F(SoundTest, ReturningToTheMenuKeepsOneInstanceAndOnePool) {
    start();
    // The handle tells objects apart where the name cannot: a copy from the menu's builder has the
    // same name.
    const Handle original = AndroidNativeSound::Instance.handle();
    for (int round = 0; round < 2; ++round) {
        load(1);
        ASSERT_TRUE(AndroidNativeSound::Instance);  // survived the level load
        load(0);
    }
    EXPECT_EQ(AndroidNativeSound::Instance.handle(), original);
    int copies = 0;
    for (const auto& o : engine.objects())
        if (o->name() == "AndroidNativeSound") ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(count(Kind::MakePool), 1u);
    EXPECT_EQ(count(Kind::Load), 14u);
    call("Menu_Plop");
    EXPECT_EQ(pool.take_new_plays(), (std::vector<std::string>{"plop.wav"}));
}

TEST_F(SoundTest, DuplicateCreatedInTheSameFrameDoesNotTouchThePool) {
    start();
    // The menu rebuilt at once: the copy is created, reaches its first frame, then goes.
    engine.load_now(0);
    frame();
    frame();
    EXPECT_EQ(count(Kind::MakePool), 1u);
    EXPECT_TRUE(AndroidNativeSound::Instance);
    EXPECT_EQ(engine.find_object("AndroidNativeSound"), &sound().object());
}

TEST_F(SoundTest, EndPointsStopStopsOnlyTheLatestPips) {
    start();
    call("EndPointsSound");
    // SoundID11 holds one stream only: the second play overwrites it, so the stop reaches the
    // later pips and the earlier ones play on. Both streams are copied out to check each.
    const int earlier = sound().SoundID11;
    call("EndPointsSound");
    const int latest = sound().SoundID11;
    ASSERT_NE(earlier, latest);
    call("EndPointsSound_Stop");
    EXPECT_EQ(describe(pool.journal().back()), "stop " + std::to_string(latest));
    EXPECT_FALSE(pool.is_live(latest));
    EXPECT_TRUE(pool.is_live(earlier));
}

TEST_F(SoundTest, WithoutASamplePoolEveryEffectIsSkipped) {
    // Taken away before start. The fixture's own pool still exists, so its empty journal at the
    // end shows that nothing reached it by another way.
    engine.services().sample_pool = nullptr;
    start();
    EXPECT_FALSE(sound().soundPoolPresent);
    play_all();
    call("EndPointsSound_Stop");
    call("NativeSound_UnMute");
    call("NativeSound_Mute");
    EXPECT_EQ(sound().SoundID, 0);
    EXPECT_TRUE(pool.journal().empty());
}

TEST_F(SoundTest, CallsWithNoInstanceAreHarmless) {
    // No scene has been loaded and SetUp cleared the static, so there is no object behind
    // Instance.
    ASSERT_FALSE(AndroidNativeSound::Instance);
    // An empty reference lands on an inert stand-in: no pool is touched, nothing crashes.
    AndroidNativeSound::Instance->NativeSound_UnMute();
    AndroidNativeSound::Instance->Menu_Plop();
    EXPECT_TRUE(pool.journal().empty());
}

TEST_F(SoundTest, OperationTableCoversEveryOperation) {
    start();
    const OperationTable* ops = sound().operations();
    ASSERT_NE(ops, nullptr);
    for (const Row& row : kRows) EXPECT_NE(ops->find(row.operation), nullptr) << row.operation;
    // These four play nothing and so are not in kRows, but they must be found by name as well.
    for (const char* name : {"EndPointsSound_Stop", "NativeSound_Mute", "NativeSound_UnMute",
                             "CheckSoundPoolPresence"})
        EXPECT_NE(ops->find(name), nullptr) << name;
    EXPECT_EQ(ops->find("MakePool"), nullptr);  // private steps stay private
    EXPECT_EQ(ops->find("ReleasePool"), nullptr);
}

}  // namespace
