/*
 * Keeps the player's sign-in state and passes scores and achievement progress on to the database.
 * Requests to sign in collect in one waiting list, which is settled in a single place whether the
 * result comes from the dialog, a queued answer or a remembered sign-in. Results are never
 * delivered directly: they are posted to the main-thread queue and dropped if this object is gone
 * by then.
 */
#include "platform/services/game_services.h"

#include <filesystem>

#include "platform/store/data_dir.h"

namespace kvx {

namespace {

std::string db_path(const std::string& data_dir, Log& log) {
    if (data_dir.empty() || data_dir == ":memory:") return ":memory:";
    std::string why;
    // The folder has to exist before a file path in it is returned; failing that, the in-memory
    // name is used and construction goes on.
    if (!ensure_dir(data_dir, why)) {
        log.error("Game services: " + why + "; records are kept for this run only");
        return ":memory:";
    }
    return (std::filesystem::path(data_dir) / GameServices::db_file_name).string();
}

}  // namespace

GameServices::GameServices(MainThreadQueue& main_thread, Log& log, const std::string& data_dir,
                           TimeSource clock)
    : main_thread_(main_thread),
      log_(log),
      clock_(clock ? std::move(clock) : system_time_source()),
      db_(GameServicesDb::open(db_path(data_dir, log), log)) {}

GameServices::~GameServices() = default;

void GameServices::answer(Done done, bool ok) {
    if (!done) return;
    // The queued task holds only a weak reference, so a callback still queued when this object is
    // destroyed is skipped.
    std::weak_ptr<bool> alive = alive_;
    main_thread_.post([alive, done = std::move(done), ok] {
        if (alive.lock()) done(ok);
    });
}

void GameServices::authenticate(Done done) {
    if (authenticated_) {
        answer(std::move(done), true);
        return;
    }
    waiting_.push_back(std::move(done));
    if (dialog_open_) return;  // joins the dialog already shown
    // A queued answer is used up by one request and outranks the remembered sign-in. A queued
    // false therefore fails this request, yet the remembered flag stays set and the next request
    // succeeds silently.
    if (queued_answer_) {
        const bool ok = *queued_answer_;
        queued_answer_.reset();
        finish_sign_in(ok);
    } else if (db_->remembered_sign_in()) {
        finish_sign_in(true);
    } else {
        dialog_open_ = true;
    }
}

void GameServices::answer_sign_in(bool ok) {
    if (dialog_open_) {
        finish_sign_in(ok);
    } else {
        queued_answer_ = ok;
    }
}

void GameServices::answer_sign_in(bool ok, std::string_view player_name) {
    // A name of only blanks and tabs is ignored. A real one is stored at once, even when the
    // answer itself is merely queued.
    if (ok && player_name.find_first_not_of(" \t") != std::string_view::npos)
        db_->set_player_name(player_name);
    answer_sign_in(ok);
}

void GameServices::finish_sign_in(bool ok) {
    dialog_open_ = false;
    authenticated_ = ok;
    if (ok) {
        db_->set_remembered_sign_in(true);
        ++sign_ins_;
    }
    log_.info(ok ? "Game services: signed in" : "Game services: sign-in failed");
    std::vector<Done> callers;
    // Emptying the list first means each caller is answered once and the next dialog starts with
    // none.
    callers.swap(waiting_);
    for (auto& done : callers) answer(std::move(done), ok);
}

void GameServices::sign_out() {
    // Logged only when there is a sign-in to end; repeated calls stay quiet.
    if (authenticated_ || db_->remembered_sign_in()) log_.info("Game services: signed out");
    authenticated_ = false;
    db_->set_remembered_sign_in(false);
}

void GameServices::report_score(std::string_view leaderboard, int64_t score, Done done) {
    // The && keeps the database untouched while signed out, but the caller still gets its false.
    const bool ok = authenticated_ && db_->report_score(leaderboard, score, iso8601_utc(clock_()));
    answer(std::move(done), ok);
}

void GameServices::report_progress(std::string_view achievement, double percent, Done done) {
    const bool ok =
        authenticated_ && db_->report_progress(achievement, percent, iso8601_utc(clock_()));
    answer(std::move(done), ok);
}

void GameServices::increment_achievement(std::string_view achievement, int64_t steps, Done done) {
    const bool ok = authenticated_ && db_->add_steps(achievement, steps);
    answer(std::move(done), ok);
}

std::optional<int64_t> GameServices::best_score(std::string_view leaderboard) const {
    return db_->best_score(leaderboard);
}

void GameServices::describe_leaderboard(std::string_view id, std::string_view title) {
    // Describing a known id again replaces its title in place, so the order of first description
    // is kept.
    for (auto& [known, text] : leaderboard_titles_)
        if (known == id) {
            text = std::string(title);
            return;
        }
    leaderboard_titles_.emplace_back(std::string(id), std::string(title));
}

void GameServices::describe_achievement(std::string_view id, std::string_view name,
                                        std::string_view description) {
    for (AchievementInfo& info : described_)
        if (info.id == id) {
            info.name = std::string(name);
            info.description = std::string(description);
            return;
        }
    described_.push_back({std::string(id), std::string(name), std::string(description)});
}

std::string GameServices::leaderboard_title(std::string_view id) const {
    for (const auto& [known, text] : leaderboard_titles_)
        if (known == id) return text;
    return std::string(id);
}

std::optional<AchievementEntry> GameServices::achievement(std::string_view id) const {
    return db_->achievement(id);
}

}  // namespace kvx
