// The local game-services platform: sign-in through its dialog, sign-out, leaderboards and
// achievements kept across runs, and a damaged database set aside.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "local_platform_fixture.h"
#include "platform/services/game_services.h"

namespace kvx {
namespace {

// Runs a GameServices object against the fixture's queue, log, clock and temporary directory. A
// request takes a callback, sign-in may wait for a dialog answer, and the callback runs when the
// test drains the queue, so a test that reads answers drains first. Most tests use an in-memory
// database. Those about kept data close the service and open another on the same directory, which
// stands for the next run of the game. Some write the database file themselves before opening it.
constexpr const char* main_board = "CgkI0000000000leaderboard";
constexpr const char* fox = "CgkI00000000000ach_fox";

// GoogleTest builds a new fixture object for each test, so two services in one test share the
// fixture's state, while two tests do not share a queue or a log through it.
class GameServicesTest : public ::testing::Test, public test::LocalPlatformFixture {
public:
    // An empty data_dir selects the fixture's own directory, so repeated calls in one test reopen
    // the same database. ":memory:" is passed through unchanged.
    std::unique_ptr<GameServices> open(const std::string& data_dir = "") {
        return std::make_unique<GameServices>(queue, log, data_dir.empty() ? dir.path() : data_dir,
                                              clock.source());
    }
    // Collects the answers a request gets.
    GameServices::Done answers_into(std::vector<bool>& out) {
        // The vector is captured by reference and must outlive the drain that delivers the answer.
        // Passing one vector to several requests records their answers in delivery order.
        return [&out](bool ok) { out.push_back(ok); };
    }
    // Works both for a new player and for one whose sign-in was kept. The dialog is answered only
    // when it is open, because an answer given without a request is held for the next one. A
    // failed ASSERT here leaves this helper, not the test that called it.
    void sign_in(GameServices& gs) {
        gs.authenticate({});
        if (gs.pending_sign_in()) gs.answer_sign_in(true);
        queue.drain();
        ASSERT_TRUE(gs.is_authenticated());
    }
    std::string db_file() const { return dir.file("game_services.db"); }
};

TEST_F(GameServicesTest, SignInDialogAnswersTheRequestAtTheNextDrain) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "fail");
        auto gs = open(":memory:");
        std::vector<bool> answers;
        gs->authenticate(answers_into(answers));
        EXPECT_TRUE(gs->pending_sign_in());
        EXPECT_FALSE(gs->is_authenticated());

        // The answer closes the dialog at once, but the callback waits in the queue until the
        // drain below.
        gs->answer_sign_in(ok);
        EXPECT_FALSE(gs->pending_sign_in());
        EXPECT_TRUE(answers.empty()) << "answers are delivered between frames";
        queue.drain();
        EXPECT_EQ(answers, std::vector<bool>{ok});
        EXPECT_EQ(gs->is_authenticated(), ok);
    }
}

TEST_F(GameServicesTest, RefusedSignInCanBeTriedAgain) {
    auto gs = open(":memory:");
    // An empty callback is allowed: the request still opens the dialog.
    gs->authenticate({});
    // There is no drain before the next request, so the refusal has to end the first request at
    // the moment it is given, not when its answer is delivered.
    gs->answer_sign_in(false);
    std::vector<bool> answers;
    gs->authenticate(answers_into(answers));
    EXPECT_TRUE(gs->pending_sign_in()) << "a new dialog for the new request";
    gs->answer_sign_in(true);
    queue.drain();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(GameServicesTest, TwoRequestsShareOneDialogAndEachIsAnswered) {
    auto gs = open(":memory:");
    std::vector<bool> first, second, later;
    gs->authenticate(answers_into(first));
    gs->authenticate(answers_into(second));
    EXPECT_TRUE(gs->pending_sign_in());
    gs->answer_sign_in(true);
    EXPECT_FALSE(gs->pending_sign_in()) << "one answer closes the only dialog";
    queue.drain();
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});

    gs->authenticate(answers_into(later));  // already signed in: no dialog
    EXPECT_FALSE(gs->pending_sign_in());
    queue.drain();
    EXPECT_EQ(later, std::vector<bool>{true});
}

TEST_F(GameServicesTest, AnswerGivenAheadEndsTheNextRequestAtOnce) {
    auto gs = open(":memory:");
    // No request is waiting, so the answer is held. Comparing the optional with false also proves
    // it is set, since an empty optional does not equal false.
    gs->answer_sign_in(false);
    EXPECT_EQ(gs->queued_answer(), false);
    std::vector<bool> answers;
    gs->authenticate(answers_into(answers));
    EXPECT_FALSE(gs->pending_sign_in());
    // The request used the held answer up, so a further request would not find it.
    EXPECT_EQ(gs->queued_answer(), std::nullopt);
    queue.drain();
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(GameServicesTest, SignedInPlayerStaysSignedInAcrossRunsUntilSigningOut) {
    // The temporary service lives until the end of this statement, so the first run is over and
    // its database closed before the second opens.
    sign_in(*open());

    auto second = open();
    EXPECT_FALSE(second->is_authenticated()) << "each run asks again";
    std::vector<bool> answers;
    second->authenticate(answers_into(answers));
    EXPECT_FALSE(second->pending_sign_in()) << "silently, without the dialog";
    queue.drain();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Signing out takes effect without a drain, and it must also reach the database: the third run
    // below has nothing else to learn it from.
    second->sign_out();
    EXPECT_FALSE(second->is_authenticated());
    second.reset();

    auto third = open();
    third->authenticate({});
    EXPECT_TRUE(third->pending_sign_in());
}

// A signed-out report still gets its answer, false, and leaves no row behind: nullopt means
// nothing is stored, which differs from a score of 0.
TEST_F(GameServicesTest, ReportsWhileSignedOutFailAndKeepNothing) {
    auto gs = open(":memory:");
    std::vector<bool> answers;
    gs->report_score(main_board, 1200, answers_into(answers));
    gs->unlock_achievement(fox, answers_into(answers));
    gs->increment_achievement(fox, 3, answers_into(answers));
    queue.drain();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(gs->best_score(main_board), std::nullopt);
    EXPECT_EQ(gs->achievement(fox), std::nullopt);
}

TEST_F(GameServicesTest, ScoresAndAchievementsAreKeptAcrossARestart) {
    {
        auto gs = open();
        sign_in(*gs);
        std::vector<bool> answers;
        gs->report_score(main_board, 1200, answers_into(answers));
        gs->report_score(main_board, 800);  // lower: the best stays
        gs->report_score("level_end_board", 40);
        gs->report_progress(fox, 40.0);
        // Increments add up: 2 and then 5 are read back as 7 steps after the restart.
        gs->increment_achievement("ach_steps", 2);
        gs->increment_achievement("ach_steps", 5);
        queue.drain();
        EXPECT_EQ(answers, std::vector<bool>{true});
    }
    auto gs = open();
    EXPECT_TRUE(gs->persistent());
    // Kept values can be read before this run has signed in; sign_in comes further down, ahead of
    // the new reports.
    EXPECT_EQ(gs->best_score(main_board), 1200);
    const auto boards = gs->leaderboards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].leaderboard, main_board);
    EXPECT_EQ(boards[0].reported_at, "2024-05-01T12:00:00.000Z");
    EXPECT_EQ(gs->achievement(fox)->progress, 40.0);
    EXPECT_FALSE(gs->achievement(fox)->unlocked());
    EXPECT_EQ(gs->achievement("ach_steps")->steps, 7);

    sign_in(*gs);
    clock.now += std::chrono::hours(1);
    gs->report_score(main_board, 1500);
    gs->unlock_achievement(fox);
    clock.now += std::chrono::hours(1);
    // The unlock was at 13:00 and the clock now says 14:00. A progress of 20 leaves 100 in place,
    // and the second unlock must not move unlocked_at to 14:00.
    gs->report_progress(fox, 20.0);  // progress never goes back, the unlock moment stays
    gs->unlock_achievement(fox);
    // Read without a drain: the report is stored during the call, and only its answer would go
    // through the queue.
    EXPECT_EQ(gs->best_score(main_board), 1500);
    EXPECT_EQ(gs->achievement(fox)->progress, 100.0);
    EXPECT_EQ(gs->achievement(fox)->unlocked_at, "2024-05-01T13:00:00.000Z");
    EXPECT_EQ(gs->achievements().size(), 2u);
    EXPECT_TRUE(lines(Log::Level::Error).empty());
}

TEST_F(GameServicesTest, IdsAreStoredAsTheyAre) {
    auto gs = open();
    sign_in(*gs);
    // Pasted into SQL text, the quote would end the literal and the rest would run as statements.
    // The report to main_board that follows would fail if the scores table were gone.
    const std::string odd = "x'); DROP TABLE scores; --";
    gs->report_score(odd, 5);
    gs->report_score(main_board, 6);
    EXPECT_EQ(gs->best_score(odd), 5);
    EXPECT_EQ(gs->best_score(main_board), 6);
    EXPECT_EQ(gs->leaderboards().size(), 2u);
}

TEST_F(GameServicesTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { test::write_file(path, std::string(4096, 'x')); }},
        {"another program's database",
         [](const std::string& path) {
             // This file is sound SQLite but holds a foreign table, so being readable is not
             // enough for the service to accept it.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case keeps the file moved aside in one from being found in the
        // next.
        test::TempDir folder;
        c.damage(folder.file("game_services.db"));
        const std::string before = test::read_file(folder.file("game_services.db"));
        // Clears lines left by the previous case, so the count of one error below belongs to this
        // opening alone.
        log.clear();

        auto gs = open(folder.path());
        EXPECT_TRUE(gs->persistent());
        const auto errors = lines(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("moved aside"), std::string::npos) << errors[0];

        // The test knows the moved file's name only up to "corrupt-", so it searches by prefix;
        // rfind with position 0 matches at the start of the name alone.
        std::string moved;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind("game_services.db.corrupt-", 0) == 0)
                moved = e.path().string();
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(test::read_file(moved), before) << "the old file is kept as it was";

        sign_in(*gs);
        gs->report_score(main_board, 10);
        gs.reset();
        // Opening again proves that the replacement is a file the service recognises: had it been
        // moved aside too, the score of 10 would be gone.
        EXPECT_EQ(open(folder.path())->best_score(main_board), 10);
    }
}

TEST_F(GameServicesTest, EachLocalProfileKeepsItsOwnBestAndTheBoardListsThemHighestFirst) {
    auto gs = open();
    // Signing out comes first because a signed-in player gets no dialog, and the named answer
    // would then be held instead of switching the profile.
    auto as = [&](const char* name) {
        gs->sign_out();
        gs->authenticate({});
        gs->answer_sign_in(true, name);
        queue.drain();
        ASSERT_TRUE(gs->is_authenticated());
    };
    as("Anne");
    gs->report_score(main_board, 300);
    as("Ben");
    gs->report_score(main_board, 500);
    gs->report_score(main_board, 200);  // lower than Ben's own best
    EXPECT_EQ(gs->best_score(main_board), 500);
    as("Anne");
    EXPECT_EQ(gs->best_score(main_board), 300) << "Ben's best is not Anne's";
    gs->report_score(main_board, 400);
    // Closed before the assignment below, which would otherwise open the new service while the old
    // one still had the database open.
    gs.reset();

    gs = open();
    const auto rows = gs->board(main_board);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].profile, "Ben");
    EXPECT_EQ(rows[0].best, 500);
    EXPECT_FALSE(rows[0].current);
    EXPECT_EQ(rows[1].profile, "Anne");
    EXPECT_EQ(rows[1].best, 400);
    // No sign-in has happened in this run, so the current profile is read from the database.
    EXPECT_TRUE(rows[1].current) << "Anne signed in last";
    EXPECT_TRUE(gs->board("another_board").empty());
}

TEST_F(GameServicesTest, FirstLayoutDatabaseKeepsItsScoresAsTheCurrentProfiles) {
    {  // a file as the first release of the game left it
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_file().c_str(), &db), SQLITE_OK);
        // The scores table is keyed by leaderboard alone and names no player, so its rows can be
        // given to a profile only through the single profile row, here Anne. user_version 1 marks
        // the layout.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE account (id INTEGER PRIMARY KEY CHECK (id = 1),"
                               " signed_in INTEGER NOT NULL);"
                               "CREATE TABLE scores (leaderboard TEXT PRIMARY KEY NOT NULL,"
                               " best INTEGER NOT NULL, reported_at TEXT NOT NULL) WITHOUT ROWID;"
                               "CREATE TABLE achievements (achievement TEXT PRIMARY KEY NOT NULL,"
                               " progress REAL NOT NULL, steps INTEGER NOT NULL, unlocked_at TEXT)"
                               " WITHOUT ROWID;"
                               "CREATE TABLE profile (id INTEGER PRIMARY KEY CHECK (id = 1),"
                               " name TEXT NOT NULL);"
                               "INSERT INTO account VALUES (1, 1);"
                               "INSERT INTO profile VALUES (1, 'Anne');"
                               "INSERT INTO scores VALUES ('CgkI0000000000leaderboard', 900,"
                               " '2026-12-01T10:00:00Z');"
                               "INSERT INTO achievements VALUES ('CgkI00000000000ach_fox', 100, 0,"
                               " '2026-12-02T10:00:00Z');"
                               "PRAGMA application_id = 1263949895; PRAGMA user_version = 1;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto gs = open();
    // An empty error log tells an upgraded file from one that was moved aside and replaced.
    EXPECT_TRUE(lines(Log::Level::Error).empty());
    EXPECT_EQ(gs->player_name(), "Anne");
    EXPECT_EQ(gs->best_score(main_board), 900);
    ASSERT_TRUE(gs->achievement(fox));
    EXPECT_TRUE(gs->achievement(fox)->unlocked());
    const auto rows = gs->board(main_board);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].profile, "Anne");
    // The time keeps its stored form, without milliseconds, so the upgrade neither restamps nor
    // reformats it.
    EXPECT_EQ(rows[0].reported_at, "2026-12-01T10:00:00Z");
    sign_in(*gs);
    gs->report_score(main_board, 950);
    gs.reset();

    // The first table still reads as before, now holding the board's best.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT best FROM scores", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(stmt, 0), 950);
    // The statement is finalized before the close, as sqlite3_close refuses with SQLITE_BUSY while
    // a statement is open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(GameServicesTest, InMemoryKeepsNoFile) {
    auto gs = open(":memory:");
    EXPECT_FALSE(gs->persistent());
    sign_in(*gs);
    gs->report_score(main_board, 3);
    EXPECT_EQ(gs->best_score(main_board), 3);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(lines(Log::Level::Error).empty());
}

TEST_F(GameServicesTest, ScreensAndActivityIndicatorAreState) {
    auto gs = open(":memory:");
    gs->activate();
    EXPECT_TRUE(gs->active());
    EXPECT_EQ(gs->screen(), GameServices::Screen::None);
    gs->show_leaderboards();
    EXPECT_EQ(gs->screen(), GameServices::Screen::Leaderboards);
    // Opening a second screen replaces the first without a close between them, so one screen at
    // most is current.
    gs->show_achievements();
    EXPECT_EQ(gs->screen(), GameServices::Screen::Achievements);
    gs->close_screen();
    EXPECT_EQ(gs->screen(), GameServices::Screen::None);

    ActivityIndicator& spinner = gs->activity_indicator();
    spinner.set_style(ActivityIndicator::Style::InvertedLarge);
    spinner.start();
    EXPECT_TRUE(spinner.spinning());
    spinner.stop();
    EXPECT_FALSE(spinner.spinning());
    // Stopping ends the spinning but keeps the chosen style for the next start.
    EXPECT_EQ(spinner.style(), ActivityIndicator::Style::InvertedLarge);
}

TEST_F(GameServicesTest, AnswersQueuedForServicesThatAreGoneAreDropped) {
    auto gs = open(":memory:");
    bool answered = false;
    gs->authenticate([&](bool) { answered = true; });
    gs->answer_sign_in(true);
    // The answer is already queued here, so the drain that follows must find it cancelled. Were it
    // delivered, the callback would set the flag.
    gs.reset();
    queue.drain();
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace kvx
