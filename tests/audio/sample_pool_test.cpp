// The silent sample pool: pool lifetime, handles, live streams, the journal, missing files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/silent_sample_pool.h"
#include "platform/core/log.h"

using namespace kvx;
using Kind = SampleCall::Kind;

namespace {

// Drives a sample pool that makes no sound and checks its bookkeeping. A test makes a pool, loads
// names into file handles, plays those into stream handles, and reads the outcome back through the
// live streams, the journal and the list of new plays. The fixture gives each test a fresh log and
// pool, so handle numbers and journal positions can be written as literals. The pool must be made
// first, since load and play give 0 without it. The reload test stands outside the fixture and
// works on a temporary folder of its own.
struct SilentPoolTest : ::testing::Test {
    // Declared before the pool, which holds its address: members are destroyed in reverse order,
    // so the log outlives the pool.
    Log log;
    SilentSamplePool pool{&log};

    int warnings() const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.level == Log::Level::Warning;
        return n;
    }
};

TEST_F(SilentPoolTest, PresenceFollowsMakeAndRelease) {
    // In this test each answer is the opposite of the argument passed, so a pool that merely
    // echoed the argument would fail.
    EXPECT_FALSE(pool.present(true));
    pool.make_pool(16);
    EXPECT_TRUE(pool.present(false));
    EXPECT_EQ(pool.max_streams(), 16);
    pool.release_pool();
    EXPECT_FALSE(pool.present(true));

    // The present queries are journalled too: three of them plus make and release give five.
    // Asking for max_streams leaves no entry.
    ASSERT_EQ(pool.journal().size(), 5u);
    EXPECT_EQ(describe(pool.journal()[0]), "present -> false");
    EXPECT_EQ(describe(pool.journal()[1]), "make_pool 16");
    EXPECT_EQ(describe(pool.journal()[2]), "present -> true");
    EXPECT_EQ(describe(pool.journal()[3]), "release_pool");
    EXPECT_EQ(describe(pool.journal()[4]), "present -> false");
}

TEST_F(SilentPoolTest, HandlesCountUpAcrossPools) {
    pool.make_pool(16);
    const int a = pool.load("plop.wav", false);
    const int b = pool.load("pickup.wav", false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(pool.file_name(a), "plop.wav");
    EXPECT_TRUE(pool.file_found(a));
    const int s1 = pool.play(a, 1.0f, -1.0f, 1, 0, 1.0f);
    const int s2 = pool.play(a, 1.0f, -1.0f, 1, 0, 1.0f);
    // Streams have a count of their own, apart from file handles, so the first stream is 1
    // although file handle 1 is taken.
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 2);
    // Overlapping plays of one file mix.
    EXPECT_EQ(pool.live_streams(), (std::vector<int>{s1, s2}));

    pool.release_pool();
    EXPECT_FALSE(pool.is_loaded(a));
    EXPECT_TRUE(pool.live_streams().empty());
    pool.make_pool(16);
    EXPECT_EQ(pool.load("plop.wav", false), 3);  // a rebuilt pool is told apart
    // The stream count also runs on across the release: two plays came before it, so this one is
    // 3.
    EXPECT_EQ(pool.play(3, 1.0f, -1.0f, 1, 0, 1.0f), 3);
}

TEST_F(SilentPoolTest, CallsWithoutPoolOrUnknownHandleDoNothing) {
    EXPECT_EQ(pool.load("plop.wav", false), 0);
    EXPECT_EQ(pool.play(1, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    pool.stop(1);
    pool.unload(1);
    pool.release_pool();

    pool.make_pool(16);
    const int plop = pool.load("plop.wav", false);
    // The load without a pool used up no number, so plop is 1 and this asks for handle 8, which
    // was never given out. The journal shows it as ?#8.
    EXPECT_EQ(pool.play(plop + 7, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    pool.unload(plop);
    EXPECT_EQ(pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f), 0);  // unloaded
    EXPECT_TRUE(pool.take_new_plays().empty());

    const auto& j = pool.journal();
    // Calls that did nothing are journalled as well: five before the pool, then make, load, play,
    // unload and play at positions 5 to 9. take_new_plays adds none.
    ASSERT_EQ(j.size(), 10u);
    EXPECT_EQ(describe(j[0]), "load plop.wav -> 0 (missing)");
    EXPECT_EQ(describe(j[1]), "play ?#1 1 -1 1 0 1 -> 0");
    EXPECT_EQ(describe(j[2]), "stop 1");
    EXPECT_EQ(describe(j[3]), "unload ?#1");
    EXPECT_EQ(describe(j[7]), "play ?#8 1 -1 1 0 1 -> 0");
    EXPECT_EQ(describe(j[8]), "unload plop.wav#1");
    EXPECT_EQ(warnings(), 0);  // nothing was missing: there was no pool to load into
}

TEST_F(SilentPoolTest, MissingFileGetsAHandleThatPlaysNothingAndOneWarning) {
    pool.make_pool(16);
    const int h = pool.load("no_such_sound.ogg", false);
    EXPECT_GT(h, 0);
    EXPECT_FALSE(pool.file_found(h));
    EXPECT_EQ(pool.play(h, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    // Position 0 is make_pool, so the load is at 1. The play already made sits behind it.
    EXPECT_FALSE(pool.journal()[1].found);
    EXPECT_EQ(describe(pool.journal()[1]), "load no_such_sound.ogg -> 1 (missing)");
    pool.unload(h);
    pool.release_pool();
    pool.make_pool(16);
    pool.load("no_such_sound.ogg", false);
    // The same name was loaded twice, with a release between, so the memory of what was reported
    // must outlive the pool.
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("Sound file not found: no_such_sound.ogg"));
}

TEST_F(SilentPoolTest, NamesThatLeaveTheFolderAreNotLoaded) {
    // "../sounds/plop.wav" exists, but a name may not climb out of the sounds folder.
    pool.make_pool(16);
    // One name climbs at once, one is absolute, one climbs only after stepping into a folder, and
    // one is empty. Each still goes through load and play, which must cope with a refused name.
    for (const char* name :
         {"../sounds/plop.wav", "/etc/hostname", "a/../../sounds/plop.wav", ""}) {
        const int h = pool.load(name, false);
        EXPECT_FALSE(pool.file_found(h)) << name;
        EXPECT_EQ(pool.play(h, 1.0f, -1.0f, 1, 0, 1.0f), 0) << name;
    }
}

// One slash joins folder and name whether or not the folder ends in one. A refused name gives an
// empty result. Two dots inside a name, as in x..y.ogg, are no parent step, while a backslash
// counts as a separator just as a slash does.
TEST(SamplePath, Resolve) {
    EXPECT_EQ(resolve_sample_path("/a/sounds/", "plop.wav"), "/a/sounds/plop.wav");
    EXPECT_EQ(resolve_sample_path("/a/sounds", "plop.wav"), "/a/sounds/plop.wav");
    EXPECT_EQ(resolve_sample_path("/a", "sub/x..y.ogg"), "/a/sub/x..y.ogg");
    EXPECT_FALSE(resolve_sample_path("/a", ""));
    EXPECT_FALSE(resolve_sample_path("/a", "/etc/passwd"));
    EXPECT_FALSE(resolve_sample_path("/a", ".."));
    EXPECT_FALSE(resolve_sample_path("/a", "x/../../b"));
    EXPECT_FALSE(resolve_sample_path("/a", "x\\..\\b"));
}

TEST_F(SilentPoolTest, DataFolderLoadsNeedADataFolder) {
    pool.make_pool(16);
    EXPECT_FALSE(pool.file_found(pool.load("plop.wav", true)));
    // The second argument is the folder for loads with false, the third the one for loads with
    // true. Only the third exists here, so the same name is found with one flag and not with the
    // other.
    SilentSamplePool with_data(&log, "/nonexistent/", default_sounds_dir());
    with_data.make_pool(4);
    EXPECT_TRUE(with_data.file_found(with_data.load("plop.wav", true)));
    EXPECT_FALSE(with_data.file_found(with_data.load("plop.wav", false)));
}

TEST_F(SilentPoolTest, StopUnloadAndReleaseEndStreams) {
    pool.make_pool(16);
    const int plop = pool.load("plop.wav", false);
    const int pip = pool.load("pip_4x.ogg", false);
    const int s1 = pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);
    const int s2 = pool.play(pip, 1.0f, -1.0f, 1, 0, 1.0f);
    const int s3 = pool.play(pip, 1.0f, -1.0f, 1, 0, 1.0f);
    // s2 and s3 play the same file, so this shows that stop ends one stream and not its siblings.
    // The unload below ends what is left of that file and spares s1.
    pool.stop(s2);
    EXPECT_EQ(pool.live_streams(), (std::vector<int>{s1, s3}));
    pool.stop(s2);  // stopping twice is harmless
    pool.unload(pip);
    EXPECT_EQ(pool.live_streams(), (std::vector<int>{s1}));
    pool.release_pool();
    EXPECT_FALSE(pool.is_live(s1));
}

TEST_F(SilentPoolTest, FullPoolDropsTheOldestOfTheLowestPriority) {
    pool.make_pool(3);
    const int plop = pool.load("plop.wav", false);
    const int a = pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);
    const int b = pool.play(plop, 1.0f, -1.0f, 2, 0, 1.0f);
    const int c = pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);
    // Three streams fill the pool with priorities 1, 2 and 1. Of the two lowest, a is older and
    // gives way, while b outlives c and d by rank.
    const int d = pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);  // takes a's place
    EXPECT_EQ(pool.live_streams(), (std::vector<int>{b, c, d}));
    EXPECT_EQ(pool.play(plop, 1.0f, -1.0f, 0, 0, 1.0f), 0);  // ranks below everything playing
    const int e = pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);  // takes c's place
    EXPECT_EQ(pool.live_streams(), (std::vector<int>{b, d, e}));
    (void)a;
}

TEST_F(SilentPoolTest, PlaysAreJournalledAsGivenAndTakenOnce) {
    pool.make_pool(16);
    const int plop = pool.load("plop.wav", false);
    const int missing = pool.load("missing.wav", false);
    pool.play(plop, 0.5f, -1.0f, 2, 3, 1.5f);
    pool.play(missing, 1.0f, -1.0f, 1, 0, 1.0f);
    pool.play(plop, 1.0f, 0.25f, 1, 0, 1.0f);

    // Positions 0 to 2 hold make_pool and the two loads, so the first play is at 3.
    const SampleCall& call = pool.journal()[3];
    EXPECT_EQ(call.kind, Kind::Play);
    EXPECT_EQ(call.file, "plop.wav");
    EXPECT_EQ(call.file_handle, plop);
    EXPECT_FLOAT_EQ(call.left, 0.5f);
    EXPECT_FLOAT_EQ(call.right, -1.0f);
    EXPECT_EQ(call.priority, 2);
    EXPECT_EQ(call.loop, 3);
    EXPECT_FLOAT_EQ(call.rate, 1.5f);
    // The play of the missing file sits at 4 and took no stream number, so this one is stream 2.
    EXPECT_EQ(describe(pool.journal()[5]), "play plop.wav#1 1 0.25 1 0 1 -> 2");

    // Only what was heard: the missing file played nothing.
    EXPECT_EQ(pool.take_new_plays(), (std::vector<std::string>{"plop.wav", "plop.wav"}));
    EXPECT_TRUE(pool.take_new_plays().empty());
    pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);
    EXPECT_EQ(pool.take_new_plays(), (std::vector<std::string>{"plop.wav"}));
}

TEST_F(SilentPoolTest, JournalKeepsTheLatestCalls) {
    pool.set_journal_limit(3);
    pool.make_pool(16);
    const int plop = pool.load("plop.wav", false);
    for (int i = 0; i < 5; ++i) pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f);
    ASSERT_EQ(pool.journal().size(), 3u);
    // Seven calls were made and the last three kept, which are plays 3 to 5. Dropping entries does
    // not disturb the stream count.
    EXPECT_EQ(pool.journal().back().stream, 5);
    EXPECT_EQ(pool.take_new_plays().size(), 3u);
    pool.clear_journal();
    EXPECT_TRUE(pool.journal().empty());
}

}  // namespace

namespace {

// F5 without a sound device: a changed effect that would not decode gives its line, one that
// has its file since plays.
TEST(SilentPoolReload, ChangedFilesAreCheckedAndFoundOnesPlay) {
    // The process id keeps runs that share a temporary folder apart.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kvx3_silent_reload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Log log;
    SilentSamplePool pool(&log, dir.string() + "/");
    pool.make_pool(4);
    const int later = pool.load("later.wav", false);
    EXPECT_EQ(pool.play(later, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    EXPECT_TRUE(pool.reload_changed().empty()) << "missing before and now: nothing to say";

    // The handle from before the file existed is used again below, with no second load:
    // reload_changed alone has to pick the file up.
    std::filesystem::copy_file(default_sounds_dir() + "plop.wav", dir / "later.wav");
    EXPECT_TRUE(pool.reload_changed().empty());
    EXPECT_GT(pool.play(later, 1.0f, -1.0f, 1, 0, 1.0f), 0);

    // The temporary stream closes at the end of this statement, so the new bytes are written
    // before reload_changed looks.
    std::ofstream(dir / "later.wav", std::ios::binary | std::ios::trunc) << "broken";
    EXPECT_EQ(pool.reload_changed(),
              std::vector<std::string>{(dir / "later.wav").string() +
                                       ": neither a WAV nor an Ogg Vorbis file"});
    EXPECT_GT(pool.play(later, 1.0f, -1.0f, 1, 0, 1.0f), 0) << "what played before still plays";
    std::filesystem::remove_all(dir);
}

}  // namespace
