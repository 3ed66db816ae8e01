#pragma once

#include <string>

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

    // Null: a store that keeps nothing (in memory by choice), never a notice.
    explicit SaveNotice(kvx::SqliteStore* store) : store_(store) {}

    void tick(double dt);
    // The line in the current language; empty while everything is saved.
    std::string text() const;
    void draw(kvx::ImmediateGui& gui, int screen_width, int screen_height) const;

private:
    kvx::SqliteStore* store_;
    double since_retry_ = 0.0;
};

}  // namespace kvx3
