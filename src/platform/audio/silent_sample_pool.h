#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sample_pool.h"
#include "platform/core/file_stamp.h"

namespace kvx {

// The built-in tree's sounds folder, with the trailing slash.
std::string default_sounds_dir();

// A sample pool that makes no sound: it keeps the state a real pool would have (the pool, the
// loaded files, the live streams) so tests and headless runs see every call and its effect.
// Handles count up from 1 for the whole run, across pools, so a rebuilt pool is told apart.
// Streams have no length here: one is live from its play until it is stopped, its file is
// unloaded, the pool goes, or a newer play takes its place in a full pool.
class SilentSamplePool final : public SamplePool {
public:
    explicit SilentSamplePool(Log* log = nullptr, std::string sounds_dir = default_sounds_dir(),
                              std::string data_dir = {});

    const std::string& sounds_dir() const { return sounds_dir_; }
    const std::string& data_dir() const { return data_dir_; }

    bool pool_exists() const { return pool_; }
    int max_streams() const { return max_streams_; }
    bool is_loaded(int file) const { return files_.count(file) != 0; }
    // The file name behind a loaded handle ("" when not loaded).
    std::string file_name(int file) const;
    bool file_found(int file) const;
    bool is_live(int stream) const;
    // Live streams, oldest first.
    std::vector<int> live_streams() const;

    // Nothing is held to read again, but a changed file is decoded as a real pool would, so that
    // one that would not play gives its line; a file found since can be played from now on.
    std::vector<std::string> reload_changed() override;

protected:
    void do_make_pool(int max_streams) override;
    Loaded do_load(std::string_view file_name, bool from_data_folder) override;
    int do_play(int file, float left, float right, int priority, int loop, float rate) override;
    void do_stop(int stream) override;
    void do_unload(int file) override;
    void do_release_pool() override;
    bool do_present() override { return pool_; }

private:
    struct File {
        std::string name;
        bool found = false;
        WatchedFile watched;  // no path: a name that is not looked for
    };
    struct Stream {
        int handle = 0;
        int file = 0;
        int priority = 0;
    };

    std::string sounds_dir_;
    std::string data_dir_;
    bool pool_ = false;
    int max_streams_ = 0;
    int next_file_ = 1;
    int next_stream_ = 1;
    std::map<int, File> files_;
    std::vector<Stream> streams_;  // oldest first
};

}  // namespace kvx
