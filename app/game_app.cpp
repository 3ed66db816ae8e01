#include "game_app.h"

#include <cmath>
#include <filesystem>

#include "content/scenes.h"
#include "platform/store/data_dir.h"
#include "platform/store/open_store.h"

namespace kvx3 {

namespace {

// The folder the game keeps its data in: --data-dir, else the default; in memory when there is
// no home folder to put it in.
std::string choose_data_dir(const AppOptions& options, kvx::Log& log) {
    if (!options.data_dir.empty()) return options.data_dir;
    std::string dir = kvx::default_data_dir();
    if (dir.empty()) {
        log.error("No home folder: working in memory, progress will not be saved");
        return ":memory:";
    }
    return dir;
}

}  // namespace

GameApp::GameApp(const AppOptions& options)
    : options_(options),
      data_dir_(choose_data_dir(options_, engine_.log())),
      sample_pool_(&engine_.log(), kvx::default_sounds_dir(),
                   data_dir_ == ":memory:" ? std::string() : data_dir_) {
    if (options_.fps <= 0) options_.fps = 60;
    reset_game_statics();
    engine_.log().set_stderr(options_.log_to_stderr);
    engine_.random().seed(options_.seed);
    engine_.screen_width = options_.screen_width;
    engine_.screen_height = options_.screen_height;
    if (data_dir_ != ":memory:") {
        // The log file first, so that what the store has to say lands in it too. A folder that
        // cannot be made is reported by open_store.
        std::string why;
        const std::string path = (std::filesystem::path(data_dir_) / "kvx3.log").string();
        if (kvx::ensure_dir(data_dir_, why) && !engine_.log().open_file(path))
            engine_.log().warning("Could not open the log file " + path);
    }
    store_ = kvx::open_store(data_dir_, engine_.log());
    engine_.services().store = store_.get();
    engine_.services().analytics = &analytics_;
    engine_.services().ads = &ads_;
    engine_.services().sample_pool = &sample_pool_;
    physics_.attach(engine_);
    engine_.services().gui = &gui_;
    // Each frame's immediate-mode passes start from a clean slate; the window draws the calls.
    engine_.render = [this] { gui_.begin_pass(); };
    register_scenes(engine_);
}

GameApp::~GameApp() {
    engine_.shutdown();
    engine_.log().close_file();
}

void GameApp::start() {
    engine_.load_now(0);
    frame();
}

void GameApp::frame() {
    engine_.frame(frame_length());
}

void GameApp::seconds(double s) {
    int n = static_cast<int>(std::ceil(s * options_.fps - 1e-9));
    frames(n);
}

std::vector<std::string> GameApp::take_sample_plays() {
    return sample_pool_.take_new_plays();
}

}  // namespace kvx3
