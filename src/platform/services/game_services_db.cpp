/*
 * Stores game-service records in SQLite and recovers when the file can't be used. open() runs
 * try_open, which verifies, creates or migrates the file, and its result decides whether the
 * records live on disk or in memory. Changes go through write(), which fills numbered parameters
 * shared by the SQL strings, and reads go through Query, which steps a statement and finalises it.
 * Rules such as "the higher score wins" sit in the upserts, so changing them means changing SQL.
 * The current profile is the name in the `profile` row, or '' without one, and reads and writes
 * must agree on that fallback.
 */
#include "platform/services/game_services_db.h"

#include "platform/store/sqlite_attempt.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/store/move_aside.h"

namespace kvx {

namespace {

using namespace kvx::sqlite;

// Creates the first layout only. try_open runs the version 2 migration straight after it, so a new
// file takes the same path as an old one. BEGIN IMMEDIATE takes the write lock at the start, and a
// failure leaves a transaction that the caller must roll back.
constexpr const char* create_sql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE account (id INTEGER PRIMARY KEY CHECK (id = 1), signed_in INTEGER NOT NULL);"
    "CREATE TABLE scores (leaderboard TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL,"
    " reported_at TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE achievements (achievement TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL,"
    " steps INTEGER NOT NULL, unlocked_at TEXT) WITHOUT ROWID;"
    "PRAGMA application_id = 1263949895;"  // GameServicesDb::application_id
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The SQL above can't refer to the C++ constant, so the number is written twice. This pins the
// constant to the same value; a change has to be made in the SQL text as well.
static_assert(GameServicesDb::application_id == 1263949895);

// Parameters: ?1 a name, ?2 a whole number, ?3 a moment, ?4 a percentage.
constexpr const char* sign_in_sql =
    "INSERT INTO account (id, signed_in) VALUES (1, ?2)"
    " ON CONFLICT (id) DO UPDATE SET signed_in = excluded.signed_in";
// The comparison is strict: reporting 500 again over a stored 500 keeps the earlier moment. A
// lower score changes nothing, yet the statement still succeeds.
constexpr const char* score_sql =
    "INSERT INTO scores (leaderboard, best, reported_at) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (leaderboard) DO UPDATE SET best = excluded.best,"
    " reported_at = excluded.reported_at WHERE excluded.best > scores.best";
// A report of 40 after 60 leaves 60. The moment is supplied only at 100 or more, and coalesce
// keeps the first one, so a second report of 100 doesn't move the unlock time. A row first made by
// steps_sql is unlocked here too, because its unlocked_at is still NULL.
constexpr const char* progress_sql =
    "INSERT INTO achievements (achievement, progress, steps, unlocked_at)"
    " VALUES (?1, ?4, 0, CASE WHEN ?4 >= 100 THEN ?3 END)"
    " ON CONFLICT (achievement) DO UPDATE SET"
    " progress = max(progress, excluded.progress),"
    " unlocked_at = coalesce(unlocked_at, excluded.unlocked_at)";
// Adds without passing the largest 64-bit integer. With a stored count 5 below the limit and 10
// more steps, the stored count exceeds limit - 10, so the result is the limit itself. The
// subtraction relies on a positive step count, which add_steps ensures. Progress and unlocking are
// left alone.
constexpr const char* steps_sql =
    "INSERT INTO achievements (achievement, progress, steps, unlocked_at) VALUES (?1, 0, ?2, NULL)"
    " ON CONFLICT (achievement) DO UPDATE SET steps ="
    " CASE WHEN steps > 9223372036854775807 - excluded.steps THEN 9223372036854775807"
    " ELSE steps + excluded.steps END";
constexpr const char* read_sign_in_sql = "SELECT signed_in FROM account WHERE id = 1";
// The local player's name: a table later than the first schema, added where it is missing.
constexpr const char* profile_table_sql =
    "CREATE TABLE IF NOT EXISTS profile (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL)";
constexpr const char* profile_sql =
    "INSERT INTO profile (id, name) VALUES (1, ?1)"
    " ON CONFLICT (id) DO UPDATE SET name = excluded.name";
constexpr const char* read_profile_sql = "SELECT name FROM profile WHERE id = 1";
// Scores per local profile came with the second schema. The first kept one best per board; the
// migration hands those to the profile that was current, and `scores` goes on holding each
// board's best over every profile, so the first layout still reads as it did.
constexpr const char* migrate_2_sql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE profile_scores (profile TEXT NOT NULL, leaderboard TEXT NOT NULL,"
    " best INTEGER NOT NULL, reported_at TEXT NOT NULL, PRIMARY KEY (profile, leaderboard))"
    " WITHOUT ROWID;"
    "INSERT INTO profile_scores (profile, leaderboard, best, reported_at)"
    " SELECT coalesce((SELECT name FROM profile WHERE id = 1), ''), leaderboard, best,"
    " reported_at FROM scores;"
    "PRAGMA user_version = 2;"
    "COMMIT;";
// ?1 the board, ?2 the score, ?3 the moment, ?5 the profile.
constexpr const char* profile_score_sql =
    "INSERT INTO profile_scores (profile, leaderboard, best, reported_at) VALUES (?5, ?1, ?2, ?3)"
    " ON CONFLICT (profile, leaderboard) DO UPDATE SET best = excluded.best,"
    " reported_at = excluded.reported_at WHERE excluded.best > profile_scores.best";
// The fallback to '' matches what player_name() returns with no profile row, which is the key
// report_score writes under. If the two differed, scores made before a name was set could not be
// found.
constexpr const char* read_score_sql =
    "SELECT best FROM profile_scores WHERE leaderboard = ?1"
    " AND profile = coalesce((SELECT name FROM profile WHERE id = 1), '')";
// Equal scores are ordered by the earlier report, then by name, so the order is the same on each
// read. The moments are compared as text.
constexpr const char* read_board_sql =
    "SELECT profile, best, reported_at FROM profile_scores WHERE leaderboard = ?1"
    " ORDER BY best DESC, reported_at, profile";
constexpr const char* read_scores_sql =
    "SELECT leaderboard, best, reported_at FROM profile_scores"
    " WHERE profile = coalesce((SELECT name FROM profile WHERE id = 1), '') ORDER BY leaderboard";
constexpr const char* read_achievement_sql =
    "SELECT achievement, progress, steps, unlocked_at FROM achievements WHERE achievement = ?1";
constexpr const char* read_achievements_sql =
    "SELECT achievement, progress, steps, unlocked_at FROM achievements ORDER BY achievement";

// `out` is assigned even when the query fails, so callers must look at the returned code before
// using it. Text that isn't a number reads as 0.
int query_int(sqlite3* db, const char* sql, long& out) {
    std::string text = "0";
    const int rc = query_text(db, sql, text);
    out = std::strtol(text.c_str(), nullptr, 10);
    return rc;
}

// Ours and readable, or new and given the schema; anything else is a fault.
Attempt try_open(const std::string& path, bool memory) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        path.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (memory ? SQLITE_OPEN_MEMORY : 0), nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is passed on along with
    // the code.
    if (rc != SQLITE_OK) return fail_rc(db, rc, memory ? std::string() : path);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to two seconds for another connection's lock before a statement reports busy.
    sqlite3_busy_timeout(db, 2000);

    std::string check;
    // A sound database answers with the single word "ok"; other text describes the problem and
    // goes into the reason.
    rc = query_text(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fail_rc(db, rc, memory ? std::string() : path);
    if (check != "ok") return fail(db, Fault::damaged, "integrity check failed: " + check);

    long version = 0, app_id = 0, objects = 0;
    rc = query_int(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA application_id", app_id);
    if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return fail_rc(db, rc, memory ? std::string() : path);
    // An empty file passes as new only if all three values are zero. A file with tables but no
    // application id is therefore not fresh, and the next check rejects it instead of adding
    // tables to it.
    const bool fresh = version == 0 && app_id == 0 && objects == 0;
    if (!fresh) {
        if (app_id != GameServicesDb::application_id)
            return fail(db, Fault::damaged, "it is not a KVX3 game-services database");
        // Unusable rather than damaged, because open() moves damaged files aside but leaves this
        // one in place. A file at version 3 thus stays where a newer game can find it.
        if (version > GameServicesDb::schema_version)
            return fail(
                db, Fault::unusable,
                "it has schema version " + std::to_string(version) + ", newer than this game's");
        if (version < 1)
            return fail(db, Fault::damaged, "unknown schema version " + std::to_string(version));
    }
    if (!memory) {
        std::string mode;
        rc = query_text(db, "PRAGMA journal_mode = WAL", mode);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", 0, 0, 0);
        if (rc != SQLITE_OK) return fail_rc(db, rc, memory ? std::string() : path);
    }
    if (fresh) {
        rc = sqlite3_exec(db, create_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // A failed statement in the script can leave its transaction open. Rolling back
            // discards the partial schema; `rc` keeps the original error.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail_rc(db, rc, memory ? std::string() : path);
        }
    }
    // Must come before the migration, whose SELECT reads the `profile` table. Running it on each
    // open is harmless because of IF NOT EXISTS.
    rc = sqlite3_exec(db, profile_table_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail_rc(db, rc);
    // `version` still holds the value read at the start, so a fresh file (0) is migrated as well
    // as a version 1 file. In a fresh file the copy from `scores` finds no rows.
    if (version < 2) {
        rc = sqlite3_exec(db, migrate_2_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail_rc(db, rc, memory ? std::string() : path);
        }
    }
    // Preparing compiles each statement against the real tables without running it, so a missing
    // table or column shows up at opening and not at the first save.
    for (const char* sql : {sign_in_sql, score_sql, profile_score_sql, read_board_sql, progress_sql, steps_sql, read_scores_sql,
                            read_achievements_sql}) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        // Finalising a null statement does nothing, so this is correct when preparing failed too.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            return fail(db, Fault::damaged,
                        std::string("unexpected table layout: ") + sqlite3_errmsg(db));
    }
    return {db, Fault::none, std::string()};
}

// A default string_view has a null pointer, which SQLite would bind as NULL and the NOT NULL
// columns would refuse; "" keeps it an empty text. SQLITE_TRANSIENT makes SQLite copy the bytes,
// so the view need not outlive the call.
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Asks for the text before its byte count, so that the count refers to the UTF-8 form. The copy is
// needed because SQLite's pointer lasts only until the next step or finalise. NULL becomes "",
// which is how a locked achievement reads.
std::string column_text(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
                : std::string();
}

// One prepared query, finalised when it goes out of scope.
class Query {
public:
    Query(sqlite3* db, const char* sql) {
        // A null database becomes an error code, so the later calls do nothing and row() returns
        // false.
        rc_ = db ? sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) : SQLITE_MISUSE;
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& text(int index, std::string_view value) {
        // The first error sticks: later binds are skipped and row() returns false, which lets
        // callers chain calls and test only the end.
        if (rc_ == SQLITE_OK) rc_ = bind_text(stmt_, index, value);
        return *this;
    }
    bool row() {
        // Once the rows have run out, rc_ is SQLITE_DONE and this returns early. Stepping again
        // could restart the query from its first row.
        if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    sqlite3_stmt* stmt() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Relies on the column order shared by the two achievement queries: name, progress, steps, unlock
// moment.
AchievementEntry read_achievement(sqlite3_stmt* stmt) {
    return {column_text(stmt, 0), sqlite3_column_double(stmt, 1), sqlite3_column_int64(stmt, 2),
            column_text(stmt, 3)};
}

}  // namespace

// Each fallback ends in an object, not a null pointer; persistent() tells whether the records
// reach the disk. The constructor is private, so make_unique can't be used in `made`.
std::unique_ptr<GameServicesDb> GameServicesDb::open(const std::string& path, Log& log) {
    const bool memory = path == ":memory:";
    auto made = [&](const Attempt& a, bool persistent) {
        return std::unique_ptr<GameServicesDb>(new GameServicesDb(a.db, persistent, log));
    };
    auto in_memory = [&](const std::string& line) {
        log.error(line + "; game-services records are kept for this run only");
        Attempt a = try_open(":memory:", true);
        return made(a, false);
    };

    Attempt first = try_open(path, memory);
    if (first.fault == Fault::none) return made(first, !memory);
    const std::string failed =
        "Game services: " + path + " could not be opened (" + first.reason + ")";
    // A file that is merely unusable is neither moved nor replaced. A failed in-memory request has
    // no file to move either.
    if (memory || first.fault == Fault::unusable) return in_memory(failed);

    std::string move_error;
    const std::string moved = move_aside(path, std::time(nullptr), move_error);
    if (moved.empty()) return in_memory(failed + " nor moved aside (" + move_error + ")");
    // The old file has left this path, so this attempt normally creates a new database. There is
    // no third attempt on disk.
    Attempt fresh = try_open(path, false);
    if (fresh.fault != Fault::none)
        return in_memory(failed + "; moved aside to " + moved +
                         ", but a fresh one could not be created (" + fresh.reason + ")");
    log.error(failed + "; moved aside to " + moved + ", starting fresh");
    return made(fresh, true);
}

GameServicesDb::~GameServicesDb() {
    // sqlite3_close refuses while statements are open, so Query and write() must finalise theirs
    // first.
    if (db_) sqlite3_close(db_);
}

// One helper serves statements with different parameters. The count is the highest number used, so
// sign_in_sql, which mentions only ?2, reports 2 and gets an unused ?1 as well. A new statement
// must keep the same meaning for each number.
bool GameServicesDb::write(const char* sql, std::string_view text, int64_t number,
                           std::string_view moment, double real, std::string_view profile) {
    if (!db_) return false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    const int count = rc == SQLITE_OK ? sqlite3_bind_parameter_count(stmt) : 0;
    if (rc == SQLITE_OK && count >= 1) rc = bind_text(stmt, 1, text);
    if (rc == SQLITE_OK && count >= 2) rc = sqlite3_bind_int64(stmt, 2, number);
    if (rc == SQLITE_OK && count >= 3) rc = bind_text(stmt, 3, moment);
    if (rc == SQLITE_OK && count >= 4) rc = sqlite3_bind_double(stmt, 4, real);
    if (rc == SQLITE_OK && count >= 5) rc = bind_text(stmt, 5, profile);
    // The statements used here return no rows, so SQLITE_DONE is the only success.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    if (rc != SQLITE_OK)
        log_.error(std::string("Game services: could not save a record (") + sqlite3_errmsg(db_) +
                   ")");
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

bool GameServicesDb::remembered_sign_in() const {
    Query q(db_, read_sign_in_sql);
    return q.row() && sqlite3_column_int(q.stmt(), 0) != 0;
}

bool GameServicesDb::set_remembered_sign_in(bool on) {
    return write(sign_in_sql, {}, on ? 1 : 0, {});
}

std::string GameServicesDb::player_name() const {
    Query q(db_, read_profile_sql);
    return q.row() ? column_text(q.stmt(), 0) : std::string();
}

// Only changes which name is current. Scores stored under the previous name, or under '', stay
// there.
bool GameServicesDb::set_player_name(std::string_view name) {
    return write(profile_sql, name, 0, {});
}

bool GameServicesDb::report_score(std::string_view leaderboard, int64_t score,
                                  std::string_view moment) {
    // Both in one transaction: the board's best over every profile and this profile's own.
    if (!db_ || sqlite3_exec(db_, "SAVEPOINT score", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // player_name() returns a temporary that lives until the whole expression ends, so the view
    // passed to write() stays valid. If the first write fails, the second isn't tried.
    const bool ok = write(score_sql, leaderboard, score, moment) &&
                    write(profile_score_sql, leaderboard, score, moment, 0, player_name());
    // ROLLBACK TO undoes the changes but keeps the savepoint open; the RELEASE after it ends the
    // transaction.
    sqlite3_exec(db_, ok ? "RELEASE score" : "ROLLBACK TO score; RELEASE score", nullptr, nullptr,
                 nullptr);
    return ok;
}

std::vector<ProfileScore> GameServicesDb::board(std::string_view leaderboard) const {
    std::vector<ProfileScore> out;
    Query q(db_, read_board_sql);
    q.text(1, leaderboard);
    // Read once before the loop. With no name stored it is "", which marks the unnamed profile's
    // row as current.
    const std::string current = player_name();
    while (q.row()) {
        ProfileScore e{column_text(q.stmt(), 0), sqlite3_column_int64(q.stmt(), 1),
                       column_text(q.stmt(), 2), false};
        e.current = e.profile == current;
        out.push_back(std::move(e));
    }
    return out;
}

// No value means that this profile has no score on the board, which differs from a stored best of
// 0.
std::optional<int64_t> GameServicesDb::best_score(std::string_view leaderboard) const {
    Query q(db_, read_score_sql);
    if (!q.text(1, leaderboard).row()) return std::nullopt;
    return sqlite3_column_int64(q.stmt(), 0);
}

std::vector<LeaderboardEntry> GameServicesDb::leaderboards() const {
    std::vector<LeaderboardEntry> out;
    Query q(db_, read_scores_sql);
    while (q.row())
        out.push_back({column_text(q.stmt(), 0), sqlite3_column_int64(q.stmt(), 1),
                       column_text(q.stmt(), 2)});
    return out;
}

bool GameServicesDb::report_progress(std::string_view achievement, double percent,
                                     std::string_view moment) {
    // NaN has no place in the 0 to 100 range and clamp would let it through; infinities are
    // refused too. Finite values are clamped, so 120 is stored as 100 and unlocks.
    if (!std::isfinite(percent)) return false;
    return write(progress_sql, achievement, 0, moment, std::clamp(percent, 0.0, 100.0));
}

bool GameServicesDb::add_steps(std::string_view achievement, int64_t steps) {
    // Zero or negative steps are refused without a write, so the count can't fall and the overflow
    // test in steps_sql holds.
    if (steps <= 0) return false;
    return write(steps_sql, achievement, steps, {});
}

std::optional<AchievementEntry> GameServicesDb::achievement(std::string_view achievement) const {
    Query q(db_, read_achievement_sql);
    if (!q.text(1, achievement).row()) return std::nullopt;
    return read_achievement(q.stmt());
}

std::vector<AchievementEntry> GameServicesDb::achievements() const {
    std::vector<AchievementEntry> out;
    Query q(db_, read_achievements_sql);
    while (q.row()) out.push_back(read_achievement(q.stmt()));
    return out;
}

}  // namespace kvx
