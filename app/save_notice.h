#pragma once

#include <string>

#include "platform/store/save_trouble.h"

namespace kvx {
class ImmediateGui;
class SqliteStore;
}  // namespace kvx

namespace kvx3 {

// The player's side of a save that failed: a small line at the bottom of the screen for as long
// as progress cannot reach the disk, and the store's pending changes tried again every few
// seconds of play, so they land as soon as the disk takes them.
class SaveNotice {
public:
    static constexpr double kRetrySeconds = 5.0;

    // Null: a store kept in memory, by choice (`:memory:`, never a notice) or because the data
    // folder could not be made (`lost`: the notice stays for the whole run).
    explicit SaveNotice(kvx::SqliteStore* store, bool lost = false) : store_(store), lost_(lost) {}

    void tick(double dt);
    // The line in the current language; empty while everything is saved.
    std::string text() const;
    void draw(kvx::ImmediateGui& gui, int screen_width, int screen_height) const;

private:
    kvx::SaveTrouble trouble() const;

    kvx::SqliteStore* store_;
    bool lost_;
    double since_retry_ = 0.0;
};

}  // namespace kvx3
