// The level's character spawner, as the spawn rig builds it: which character each selection key
// brings, the jump button of the owl and the ghost, the 0.25 s and 0.75 s steps, and the voices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "characters/instCharacterK3.h"
#include "content/character_spawn_rig.h"
#include "platform/audio/audio_source.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "roster_fixture.h"
#include "support/audio_clips.h"

using namespace characters_test;
using content::CharacterModel;
using Names = std::vector<std::string>;

namespace {

// In the spawner's table order.
const Names kCharacterObjects{"character_kivexr",   "character_kivexy",   "character_owl",
                              "character_fox",      "character_dog",      "character_monster1",
                              "character_monster2", "character_monster3", "character_monster4",
                              "character_monster5", "character_monster6", "character_monster7",
                              "character_monster8", "character_monster9", "character_ghost"};

// Every test calls build() itself, after writing any progress flags to the store, so that the
// spawner already finds them when its sequences start. Until then spawner is null and start is 0,
// which makes elapsed() and collect_voices() usable only after build().
class SpawnerTest : public CharactersTest {
protected:
    static constexpr float kYaw = 90.0f;
    const kvx::Vec3 kStart{12.0f, 0.0f, 30.0f};

    // The jump button first, as the level interface comes before the spawner; then the spawner
    // with plain objects for characters, and the level's first frame (the sequences start).
    void build() {
        engine().create_object("Button_Jump");
        // Static, so it outlives every spawner built with it and is shared by all tests of the
        // process; anything written to it would carry over into the next test.
        static GUI_Controller no_hub;
        spawner = &content::build_character_spawner(engine(), no_hub, nullptr, kStart, kYaw,
                                                    [this](CharacterModel kind) -> kvx::Object& {
                                                        // Records the order in which the rig asks for
                                                        // characters. Each object is handed out under the
                                                        // same name, so the lookups by "character_..." in
                                                        // the tests work only if the rig renames them.
                                                        made.push_back(kind);
                                                        return engine().create_object("made");
                                                    });
        // The probe sits on the spawner's own object, where the voices are sent, and turns each
        // one into a "Probe.PlayOneShot <clip>" entry for collect_voices().
        spawner->object().add<Probe>().trace = &recorder;
        engine().activate_pending();
        app.frame();
        // Taken after the first frame, so elapsed() counts from the frame in which the spawner's
        // waits begin.
        start = engine().time().time;
    }
    double elapsed() { return engine().time().time - start; }
    // Frames until the predicate holds, for at most `seconds` more; false when it never did.
    bool run_until(const std::function<bool()>& done, double seconds) {
        // The limit is read from the engine's clock, so the loop can only time out while that
        // clock moves; the stopped-time test counts its frames instead.
        const double limit = engine().time().time + seconds;
        while (!done() && engine().time().time < limit) app.frame();
        // Asked once more after the loop, so a condition that comes true in the very frame that
        // passes the limit still counts.
        return done();
    }
    // False both for a missing object and for an inactive one; exists() tells the two apart.
    bool shown(std::string_view name) {
        kvx::Object* o = find(name);
        return o && o->active_self();
    }
    // The voices played so far, with the moment each began (since the first frame).
    std::vector<std::pair<double, std::string>> voices;
    // Reads the trace after each frame, so a voice's time is exact to one frame. It relies on
    // trace() handing over only what came since the last call; otherwise one voice would be stored
    // again on every frame. The 18 cut off is the length of "Probe.PlayOneShot " with its space.
    void collect_voices(double seconds) {
        const double limit = engine().time().time + seconds;
        while (engine().time().time < limit) {
            app.frame();
            for (const std::string& e : trace())
                if (e.rfind("Probe.PlayOneShot ", 0) == 0)
                    voices.emplace_back(elapsed(), e.substr(18));
        }
    }

    instCharacterK3* spawner = nullptr;
    std::vector<CharacterModel> made;
    double start = 0.0;
};

// One case of the selection table: the flag to set (none for the default), the row expected to
// win, and whether the jump button should still exist afterwards. The label becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct KeyRow {
    std::string label;
    std::optional<keys::Flag> key;
    int row;  // of the character table
    bool jump;
};
// GoogleTest prints the parameter through this when a case fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const KeyRow& r) {
    return os << r.label;
}

std::vector<KeyRow> key_rows() {
    std::vector<KeyRow> rows{{"NoKey", std::nullopt, 0, true}};
    // Must keep the order of kCharacterObjects, since the index i serves as the row in both.
    // Play_Owl at 2, for example, stands for "character_owl" at 2.
    const std::array<keys::Flag, 15> order{
        keys::Play_Kivexr,   keys::Play_Kivexy,   keys::Play_Owl,      keys::Play_Fox,
        keys::Play_Dog,      keys::Play_Monster1, keys::Play_Monster2, keys::Play_Monster3,
        keys::Play_Monster4, keys::Play_Monster5, keys::Play_Monster6, keys::Play_Monster7,
        keys::Play_Monster8, keys::Play_Monster9, keys::Play_Ghost};
    for (int i = 0; i < 15; ++i) {
        const keys::Flag& f = order[static_cast<size_t>(i)];
        // The jump button is expected to go for i = 2 (owl) and i = 14 (ghost) alone. With the
        // NoKey case, which shares row 0 with Play_Kivexr, this makes sixteen cases.
        rows.push_back({std::string(f.key), f, i, f.key != "Play_Owl" && f.key != "Play_Ghost"});
    }
    return rows;
}

// Adds the parameter beside the fixture instead of inside it, so the plain TEST_F tests below can
// use SpawnerTest without one.
class Selection : public SpawnerTest, public ::testing::WithParamInterface<KeyRow> {};

}  // namespace

TEST_P(Selection, TheChosenCharacterAloneRemainsAndOnlyOwlAndGhostLoseTheJumpButton) {
    const KeyRow& row = GetParam();
    if (row.key) progress::set_flag(app.store(), *row.key);
    build();
    // chosen_row() is -1 until the choice is made at about 0.75 s, so one second is enough.
    ASSERT_TRUE(run_until([&] { return spawner->chosen_row() >= 0; }, 1.0));
    app.frame();  // the destroyed objects leave at the end of their frame
    EXPECT_EQ(spawner->chosen_row(), row.row);
    // The losers must be destroyed, not merely hidden, hence exists() for them and shown() for the
    // winner.
    for (size_t i = 0; i < kCharacterObjects.size(); ++i) {
        if (static_cast<int>(i) == row.row)
            EXPECT_TRUE(shown(kCharacterObjects[i])) << kCharacterObjects[i];
        else
            EXPECT_FALSE(exists(kCharacterObjects[i])) << kCharacterObjects[i];
    }
    EXPECT_EQ(exists("Button_Jump"), row.jump);
    // All fifteen candidates carry the "Player" tag, so this lookup gives the right object only
    // once the other fourteen are gone.
    EXPECT_EQ(engine().find_with_tag("Player"),
              find(kCharacterObjects[static_cast<size_t>(row.row)]));
}

INSTANTIATE_TEST_SUITE_P(Table, Selection, ::testing::ValuesIn(key_rows()),
                         [](const auto& info) { return info.param.label; });

// The flags belong to rows 14, 4 and 3 and are set in that order, so the first one written does
// not win; the lowest row does.
TEST_F(SpawnerTest, WithSeveralKeysTheEarliestInTableOrderWins) {
    // The Fox comes before the Dog and the Ghost in the spawner's table, though after both the
    // Dog in the carousel.
    progress::set_flag(app.store(), keys::Play_Ghost);
    progress::set_flag(app.store(), keys::Play_Dog);
    progress::set_flag(app.store(), keys::Play_Fox);
    build();
    ASSERT_TRUE(run_until([&] { return spawner->chosen_row() >= 0; }, 1.0));
    EXPECT_TRUE(shown("character_fox"));
    // The ghost's flag is set too, but the button goes only with the character that is actually
    // chosen.
    EXPECT_TRUE(exists("Button_Jump"));
}

TEST_F(SpawnerTest, TeleportAfterAQuarterSecondCharacterAfterThreeQuarters) {
    build();
    const double frame = app.frame_length();
    EXPECT_FALSE(shown("teleportParticle"));
    ASSERT_TRUE(run_until([&] { return shown("teleportParticle"); }, 1.0));
    // The small tolerance absorbs rounding in the summed frame times. A step can only happen on a
    // frame, so it may come up to one frame late.
    EXPECT_GE(elapsed(), 0.25 - 1e-9);
    EXPECT_LT(elapsed(), 0.25 + frame);
    EXPECT_FALSE(shown("character_kivexr"));
    ASSERT_TRUE(run_until([&] { return shown("character_kivexr"); }, 1.0));
    EXPECT_GE(elapsed(), 0.75 - 1e-9);
    // Two frames of slack here, because the character comes after two waits in a row, 0.25 s and
    // then 0.5 s, and each may end up to a frame late.
    EXPECT_LT(elapsed(), 0.75 + 2 * frame);
    // The flash is left on.
    app.seconds(2.0);
    EXPECT_TRUE(shown("teleportParticle"));
}

TEST_F(SpawnerTest, StoppedGameTimeHoldsBothSteps) {
    build();
    engine().set_time_scale(0.0f);
    // Counted in frames because a limit in game time would never be reached at time scale 0.
    for (int i = 0; i < 120; ++i) app.frame();
    EXPECT_FALSE(shown("teleportParticle"));
    EXPECT_EQ(spawner->chosen_row(), -1);
    engine().set_time_scale(1.0f);
    // 0.8 s leaves only 0.05 s beyond the full 0.75 s, so the waits have to carry on as soon as
    // the time scale is back at 1.
    EXPECT_TRUE(run_until([&] { return spawner->chosen_row() == 0; }, 0.8));
}

TEST_F(SpawnerTest, TheThirdMonsterSpeaksWithTheChickenClipsEvery8To11Seconds) {
    progress::set_flag(app.store(), keys::Play_Monster3);
    build();
    // Even at the slowest pace, a first clip at 12 s and gaps of 11 s, voices begin near 12, 23,
    // 34, 45 and 56 s, so a minute gives the four asked for below.
    collect_voices(60.0);
    ASSERT_GE(voices.size(), 4u);
    const Names& chicken = spawner->clipsChicken;
    ASSERT_FALSE(chicken.empty());
    for (const auto& [at, clip] : voices)
        EXPECT_NE(std::find(chicken.begin(), chicken.end(), clip), chicken.end()) << clip;
    // clip_index() must point into the list of the character that is speaking, and at the clip
    // played last.
    EXPECT_EQ(voices.back().second, chicken[static_cast<size_t>(spawner->clip_index())]);
    // 1 s, then whole seconds in [8, 12): the first clip between 9 and 12 s after the start.
    const double frame = app.frame_length();
    EXPECT_GE(voices[0].first, 9.0 - 1e-9);
    EXPECT_LT(voices[0].first, 12.0 + 2 * frame);
    for (size_t i = 1; i < voices.size(); ++i) {
        const double gap = voices[i].first - voices[i - 1].first;
        // Voices are timed to the frame, so a gap of 8 s may read as slightly more or less. It is
        // rounded first, the whole number is checked against 8 to 11, and the remainder must stay
        // within one frame.
        const double whole = std::round(gap);
        EXPECT_GE(whole, 8.0);
        EXPECT_LE(whole, 11.0);
        EXPECT_NEAR(gap, whole, frame + 1e-9);
    }
}

TEST_F(SpawnerTest, AVoiceStillSoundingOnTheSourceKeepsTheNextCyclesQuiet) {
    build();
    // A long clip already sounding on the spawner's own source: no voice over it.
    kvx::AudioSource& source = spawner->object().add<kvx::AudioSource>();
    source.play_once(test_support::clip_of("long_voice.ogg", 25.0));
    // The long clip ends 25 s in. With at most 11 s between attempts, the next voice is due by
    // about 36 s, inside the 40 s watched.
    collect_voices(40.0);
    ASSERT_FALSE(voices.empty());
    EXPECT_GE(voices[0].first, 25.0);
}

TEST_F(SpawnerTest, ACharacterWithoutClipsIsReportedAndStaysSilent) {
    build();
    // Cleared after build() but well before the first voice, which comes at 9 s at the earliest,
    // so the spawner must look at the list when it speaks. With no flag set the speaker is
    // character_kivexr, which uses this list.
    spawner->clipsKivex.clear();
    collect_voices(15.0);
    EXPECT_TRUE(voices.empty());
    const auto e = errors();
    EXPECT_NE(std::find(e.begin(), e.end(), "instCharacterK3: character_kivexr has no voice clips"),
              e.end());
}

// Only the first frame has run after build(), before either step, so all fifteen candidates still
// exist and none is active yet.
TEST_F(SpawnerTest, TheRigPutsFifteenInactivePlayersUnderTheSpawnerAtTheStart) {
    build();
    ASSERT_EQ(made.size(), 15u);
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(made[static_cast<size_t>(k)], static_cast<CharacterModel>(k));
    kvx::Object& rig = spawner->object();
    EXPECT_EQ(rig.name(), "instCharacterK3");
    for (const std::string& name : kCharacterObjects) {
        kvx::Object* c = find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->parent(), &rig);
        EXPECT_FALSE(c->active_self());
        EXPECT_EQ(c->tag(), "Player");
        EXPECT_NEAR(glm::distance(c->position(), kStart), 0.0f, 1e-4) << name;
        EXPECT_NEAR(c->euler().y, kYaw, 1e-3) << name;
    }
    EXPECT_EQ(spawner->jump_button.get(), find("Button_Jump"));
    // The voices go to the spawner's own object, which is why build() puts the probe there.
    EXPECT_EQ(spawner->charAudioSource.get(), &rig);
    EXPECT_FALSE(spawner->clipsGoat.empty());
    EXPECT_EQ(find("teleportParticle")->parent(), &rig);
}
