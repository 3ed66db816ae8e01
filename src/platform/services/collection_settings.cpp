#include "platform/services/collection_settings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/file_read.h"
#include "platform/services/flat_json.h"

namespace kvx {

namespace {

constexpr const char* analytics_key = "analytics_collection";
constexpr const char* crashes_key = "crash_collection";
// Two switches fit in a few dozen bytes; anything far larger is not this file.
constexpr size_t max_file_bytes = 64 * 1024;

}  // namespace

CollectionSettings::CollectionSettings(std::string path, Log& log)
    : path_(std::move(path)), log_(log) {
    load();
}

void CollectionSettings::set_analytics(bool on) {
    if (analytics_ == on) return;
    analytics_ = on;
    save();
}

void CollectionSettings::set_crashes(bool on) {
    if (crashes_ == on) return;
    crashes_ = on;
    save();
}

void CollectionSettings::load() {
    if (path_.empty()) return;
    const FileBytes file = read_file_bytes(path_, max_file_bytes);
    if (file.fault == FileFault::missing) return;
    FlatBools values;
    std::string why = file.reason;
    if (!file.ok() || !parse_flat_bools(file.bytes, values, why)) {
        analytics_ = crashes_ = false;
        log_.error("Analytics: " + path_ + " could not be read (" + why +
                   "); collection stays off");
        return;
    }
    if (auto it = values.find(analytics_key); it != values.end()) analytics_ = it->second;
    if (auto it = values.find(crashes_key); it != values.end()) crashes_ = it->second;
}

// Written to a temporary file and renamed over the old one, so a crash mid-write leaves either
// the old choice or the new one, never half a file.
void CollectionSettings::save() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    const std::string text =
        write_flat_bools({{analytics_key, analytics_}, {crashes_key, crashes_}}) + "\n";
    const std::string temp = path_ + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        std::filesystem::rename(temp, path_, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        log_.error("Analytics: could not save the collection switches to " + path_ +
                   "; they hold for this run only");
    }
}

}  // namespace kvx
