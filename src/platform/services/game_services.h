#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/activity_indicator.h"
#include "platform/services/game_services_db.h"
#include "platform/services/service_time.h"

namespace kvx {

// The local game-services platform: the player's sign-in, leaderboards and achievements, kept in
// game_services.db beside the store (in memory for a data folder in memory), and the screens that
// show them. Every answer (sign-in results, report results) reaches its callback on the main
// thread at the start of the next frame. Leaderboard and achievement ids are the game's own
// settings, passed as text. Main thread only.
//
// Sign-in: the first authenticate opens the sign-in dialog (pending_sign_in); the player's answer
// (answer_sign_in) ends it. While it is open further requests join it: one dialog, every caller
// answered. A player who has signed in stays signed in across runs until sign_out, so later
// requests succeed silently. An answer given while no dialog is open (the runner's `gs signin`)
// is kept for the next request, which it ends at once, silent or not.
class GameServices {
public:
    static constexpr const char* db_file_name = "game_services.db";
    enum class Screen { None, Leaderboards, Achievements };
    using Done = std::function<void(bool)>;

    // `data_dir` ":memory:" (or empty) keeps nothing. `log` and `main_thread` must outlive this.
    GameServices(MainThreadQueue& main_thread, Log& log, const std::string& data_dir,
                 TimeSource clock = system_time_source());
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Makes this the game's social platform. The other operations work either way.
    void activate() { active_ = true; }
    bool active() const { return active_; }

    bool is_authenticated() const { return authenticated_; }
    void authenticate(Done done);
    bool pending_sign_in() const { return dialog_open_; }
    void answer_sign_in(bool ok);
    // The sign-in dialog's answer with the name the player chose for the local profile (kept in
    // the database; a blank name keeps the one there was).
    void answer_sign_in(bool ok, std::string_view player_name);
    // The local profile: "" before the first sign-in.
    std::string player_name() const { return db_->player_name(); }
    // Counts the sign-ins that succeeded this run (dialog or silent), so a screen can greet each.
    uint64_t sign_ins() const { return sign_ins_; }
    std::optional<bool> queued_answer() const { return queued_answer_; }
    void sign_out();

    // Reports fail (false) while signed out and store nothing; the game reports again later.
    void report_score(std::string_view leaderboard, int64_t score, Done done = {});
    // `percent` 100 unlocks the achievement; progress never goes down.
    void report_progress(std::string_view achievement, double percent, Done done = {});
    void unlock_achievement(std::string_view achievement, Done done = {}) {
        report_progress(achievement, 100.0, std::move(done));
    }
    void increment_achievement(std::string_view achievement, int64_t steps, Done done = {});

    // The platform's own screens, as state: the window draws them, the back key closes them.
    void show_leaderboards() { screen_ = Screen::Leaderboards; }
    void show_achievements() { screen_ = Screen::Achievements; }
    void close_screen() { screen_ = Screen::None; }
    Screen screen() const { return screen_; }

    // Titles the game gives its leaderboards and achievements, for the screens; an id with
    // none shows as itself. Achievements described here are listed even while not yet reported.
    struct AchievementInfo {
        std::string id;
        std::string name;
        std::string description;
    };
    void describe_leaderboard(std::string_view id, std::string_view title);
    void describe_achievement(std::string_view id, std::string_view name,
                              std::string_view description);
    std::string leaderboard_title(std::string_view id) const;
    // The described leaderboards, in the order they were described: (id, title).
    const std::vector<std::pair<std::string, std::string>>& described_leaderboards() const {
        return leaderboard_titles_;
    }
    const std::vector<AchievementInfo>& described_achievements() const { return described_; }

    // What the screens show.
    std::optional<int64_t> best_score(std::string_view leaderboard) const;
    std::vector<LeaderboardEntry> leaderboards() const { return db_->leaderboards(); }
    // Every local profile's best on the board, highest first.
    std::vector<ProfileScore> board(std::string_view leaderboard) const {
        return db_->board(leaderboard);
    }
    std::optional<AchievementEntry> achievement(std::string_view id) const;
    std::vector<AchievementEntry> achievements() const { return db_->achievements(); }

    ActivityIndicator& activity_indicator() { return activity_indicator_; }
    bool persistent() const { return db_->persistent(); }

private:
    void finish_sign_in(bool ok);
    void answer(Done done, bool ok);

    MainThreadQueue& main_thread_;
    Log& log_;
    TimeSource clock_;
    std::unique_ptr<GameServicesDb> db_;
    bool active_ = false;
    bool authenticated_ = false;
    bool dialog_open_ = false;
    std::optional<bool> queued_answer_;
    std::vector<Done> waiting_;  // callers of the open dialog
    Screen screen_ = Screen::None;
    uint64_t sign_ins_ = 0;
    std::vector<std::pair<std::string, std::string>> leaderboard_titles_;
    std::vector<AchievementInfo> described_;
    ActivityIndicator activity_indicator_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kvx
