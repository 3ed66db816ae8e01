#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

struct sqlite3;

namespace kvx {

struct LeaderboardEntry {
    std::string leaderboard;
    int64_t best = 0;
    std::string reported_at;  // ISO-8601 UTC of the report that set the best
};

// One local profile's best on a board.
struct ProfileScore {
    std::string profile;  // the profile's name ("" before the first sign-in named one)
    int64_t best = 0;
    std::string reported_at;
    bool current = false;  // the profile signed in now
};

struct AchievementEntry {
    std::string achievement;
    double progress = 0;      // percent, 0 to 100
    int64_t steps = 0;        // incremental achievements
    std::string unlocked_at;  // "" while locked
    bool unlocked() const { return !unlocked_at.empty(); }
};

// The local game-services records: whether the player stays signed in, the best score of each
// leaderboard, the progress of each achievement. One SQLite file; every write is its own
// transaction and every outside text a bound parameter. A damaged file is moved aside (with a
// timestamp, see move_aside.h) and a fresh one started; with no usable file at all the records
// live in memory for the run. Each such case writes one error line.
class GameServicesDb {
public:
    // `path` ":memory:": an in-memory database.
    static std::unique_ptr<GameServicesDb> open(const std::string& path, Log& log);
    ~GameServicesDb();
    GameServicesDb(const GameServicesDb&) = delete;
    GameServicesDb& operator=(const GameServicesDb&) = delete;

    // PRAGMA application_id "KVXG" and the schema version, as the store records its own.
    static constexpr int application_id = 0x4B565847;
    static constexpr int schema_version = 2;

    bool persistent() const { return persistent_; }

    bool remembered_sign_in() const;
    bool set_remembered_sign_in(bool on);
    // The local player's profile name ("" before the first sign-in).
    std::string player_name() const;
    bool set_player_name(std::string_view name);

    // Keeps the higher of the current profile's stored best and `score`. The local profile is
    // the player's name: naming another one starts its own scores.
    bool report_score(std::string_view leaderboard, int64_t score, std::string_view moment);
    // The current profile's best, and its board entries.
    std::optional<int64_t> best_score(std::string_view leaderboard) const;
    std::vector<LeaderboardEntry> leaderboards() const;
    // Every local profile's best on the board, highest first.
    std::vector<ProfileScore> board(std::string_view leaderboard) const;

    // Progress never goes down; reaching 100 unlocks, once.
    bool report_progress(std::string_view achievement, double percent, std::string_view moment);
    bool add_steps(std::string_view achievement, int64_t steps);
    std::optional<AchievementEntry> achievement(std::string_view achievement) const;
    std::vector<AchievementEntry> achievements() const;

private:
    GameServicesDb(sqlite3* db, bool persistent, Log& log)
        : db_(db), persistent_(persistent), log_(log) {}
    bool write(const char* sql, std::string_view text, int64_t number, std::string_view moment,
               double real = 0, std::string_view profile = {});

    sqlite3* db_;
    bool persistent_;
    Log& log_;
};

}  // namespace kvx
