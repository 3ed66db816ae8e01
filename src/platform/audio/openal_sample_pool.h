#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/sample_pool.h"
#include "platform/core/file_stamp.h"

namespace kvx {

class OpenAlDevice;

// The sample pool on OpenAL: each loaded file is decoded once into a buffer, and a pool of
// OpenAL sources plays them. Left and right volumes become a gain and a pan; the loop count
// repeats the buffer (-1: for ever); the rate is the pitch. When every stream is busy the
// lowest-priority one (the oldest of those) gives way, unless the new play ranks below them all.
class OpenAlSamplePool final : public SamplePool {
public:
    OpenAlSamplePool(OpenAlDevice& device, Log* log, std::string sounds_dir,
                     std::string data_dir = {});
    ~OpenAlSamplePool() override;

    bool pool_exists() const { return pool_; }
    int max_streams() const { return static_cast<int>(sources_.size()); }
    // Streams still sounding (finished ones are let go at the next play or query).
    int live_stream_count();
    bool is_live(int stream);
    // Pauses every stream (the application lost focus) or resumes the paused ones.
    void pause_all(bool paused);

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
        unsigned buffer = 0;  // 0: missing or undecodable, plays nothing
        WatchedFile watched;  // no path: a name that is not looked for
    };
    struct Stream {
        int handle = 0;
        int file = 0;
        int priority = 0;
        unsigned source = 0;
    };

    void forget_finished();
    void halt(const Stream& stream);

    OpenAlDevice& device_;
    std::string sounds_dir_;
    std::string data_dir_;
    bool pool_ = false;
    std::vector<unsigned> sources_;
    std::map<int, File> files_;
    std::vector<Stream> streams_;  // oldest first
    int next_file_ = 1;
    int next_stream_ = 1;
};

}  // namespace kvx
