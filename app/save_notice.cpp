/*
 * Shows a line on screen while progress can't be saved, and has the store retry its pending
 * changes on a timer. draw() gets its line from text(), which asks trouble() each time, so the
 * notice follows the store's state without a copy kept here.
 */
#include "save_notice.h"

#include <algorithm>

#include "localisation/LocalizationSupport.h"
#include "platform/store/sqlite_store.h"
#include "platform/ui/immediate_gui.h"

namespace kvx3 {

namespace {

struct NoticeText {
    const char* id;
    const char* english;  // until the string table is loaded
};

NoticeText notice_for(kvx::SaveTrouble trouble) {
    switch (trouble) {
        case kvx::SaveTrouble::disk_full:
            return {"save_failed_disk_full", "Progress can't be saved: the disk is full"};
        case kvx::SaveTrouble::read_only:
            return {"save_failed_read_only",
                    "Progress can't be saved: the data folder is read-only"};
        case kvx::SaveTrouble::other:
        case kvx::SaveTrouble::none:
            break;
    }
    return {"save_failed", "Progress can't be saved"};
}

}  // namespace

kvx::SaveTrouble SaveNotice::trouble() const {
    // lost_ matters only without a store; a store speaks for itself.
    if (store_) return store_->save_trouble();
    return lost_ ? kvx::SaveTrouble::other : kvx::SaveTrouble::none;
}

void SaveNotice::tick(double dt) {
    // Resetting the timer here gives each new trouble a full kRetrySeconds before its first retry.
    if (!store_ || store_->save_trouble() == kvx::SaveTrouble::none) {
        since_retry_ = 0.0;
        return;
    }
    since_retry_ += dt;
    if (since_retry_ < kRetrySeconds) return;
    // Back to zero rather than less kRetrySeconds: a single dt of 12 seconds causes one retry, not
    // two.
    since_retry_ = 0.0;
    store_->retry_pending();
}

std::string SaveNotice::text() const {
    if (trouble() == kvx::SaveTrouble::none) return {};
    const NoticeText notice = notice_for(trouble());
    const auto& table = LocalizationSupport::strings;
    if (table) {
        if (auto it = table->find(notice.id); it != table->end()) return it->second;
    }
    return notice.english;
}

void SaveNotice::draw(kvx::ImmediateGui& gui, int screen_width, int screen_height) const {
    const std::string line = text();
    if (line.empty()) return;
    // At most 720 wide, with 10 left on each side of a narrow screen: 640 gives 620.
    const float w = std::min(720.0f, static_cast<float>(screen_width) - 20.0f);
    const float h = 34.0f;
    gui.box({(static_cast<float>(screen_width) - w) / 2.0f,
             static_cast<float>(screen_height) - h - 8.0f, w, h},
            line);
}

}  // namespace kvx3
