#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class Log;

// One call made to a sample pool, as the journal keeps it.
struct SampleCall {
    enum class Kind { MakePool, Load, Play, Stop, Unload, ReleasePool, Present };

    Kind kind = Kind::MakePool;
    std::string file;     // Load, Play, Unload: the file name behind the handle ("" when unknown)
    int file_handle = 0;  // Load: the handle returned; Play, Unload: the handle given
    int stream = 0;       // Play: the stream returned (0: nothing plays); Stop: the stream given
    int max_streams = 0;  // MakePool
    bool from_data_folder = false;  // Load
    bool found = false;             // Load: the file exists and can be played
    bool answer = false;            // Present: the answer given
    float left = 0.0f;              // Play: the arguments as given (right -1: same as left)
    float right = 0.0f;
    int priority = 0;
    int loop = 0;
    float rate = 0.0f;
};

const char* kind_name(SampleCall::Kind kind);
// One readable line per call ("play plop.wav#1 1 -1 1 0 1 -> 3"), for dumps and test messages.
std::string describe(const SampleCall& call);

// Where a sample file lives: `name` under `folder`. Names are plain relative paths; an absolute
// name or one that climbs out with ".." gives nothing, so a caller cannot reach outside the folder.
std::optional<std::string> resolve_sample_path(std::string_view folder, std::string_view name);

// The device's low-latency pool of short sound effects: a pool of simultaneous streams, files
// decoded into it once, and plays by file handle. Handles are positive; 0 means "none".
//
// The public calls are the same for every backend: each is written to the journal and then handed
// to the backend, so tests and the scenario runner observe the silent pool and a real one alike.
class SamplePool {
public:
    virtual ~SamplePool() = default;
    SamplePool(const SamplePool&) = delete;
    SamplePool& operator=(const SamplePool&) = delete;

    void make_pool(int max_streams);
    // `file_name` is relative to the game's sounds folder (or the data folder when the flag is
    // set). A file that is missing still gets a handle; playing it plays nothing.
    int load(std::string_view file_name, bool from_data_folder);
    // `right` -1 means the same as `left`; `loop` 0 plays once. The stream handle, or 0.
    int play(int file, float left, float right, int priority, int loop, float rate);
    void stop(int stream);
    void unload(int file);
    void release_pool();
    // The argument is ignored (the device interface takes one).
    bool present(bool ignored);

    // The journal keeps the latest `journal_limit()` calls, oldest first.
    const std::deque<SampleCall>& journal() const { return journal_; }
    size_t journal_limit() const { return journal_limit_; }
    void set_journal_limit(size_t limit);
    void clear_journal();
    // File names of the plays that started a stream since the last call (what was heard).
    std::vector<std::string> take_new_plays();

    Log* log() const { return log_; }
    void set_log(Log* log) { log_ = log; }

    // Reads again the loaded files that changed since they were read (size or time), under the
    // same handles; one that is gone or does not decode keeps its previous sound and gives its
    // line ("PATH: problem"). Not a call of the device's interface: the journal leaves it out.
    // A pool that holds no samples has nothing to read.
    virtual std::vector<std::string> reload_changed() { return {}; }

protected:
    explicit SamplePool(Log* log) : log_(log) {}

    struct Loaded {
        int handle = 0;
        bool found = false;
    };

    virtual void do_make_pool(int max_streams) = 0;
    virtual Loaded do_load(std::string_view file_name, bool from_data_folder) = 0;
    // `right` already resolved (never -1).
    virtual int do_play(int file, float left, float right, int priority, int loop, float rate) = 0;
    virtual void do_stop(int stream) = 0;
    virtual void do_unload(int file) = 0;
    virtual void do_release_pool() = 0;
    virtual bool do_present() = 0;

private:
    void record(SampleCall call);
    std::string name_of(int file) const;

    Log* log_ = nullptr;
    std::deque<SampleCall> journal_;
    size_t journal_limit_ = 10000;
    std::deque<std::string> new_plays_;
    std::map<int, std::string> names_;  // file handle -> file name, while loaded
    std::set<std::string, std::less<>> warned_missing_;
};

}  // namespace kvx
