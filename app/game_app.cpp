#include "game_app.h"

#include <cmath>

#include "content/scenes.h"
#include "platform/store/data_dir.h"
#include "platform/store/open_store.h"

namespace kvx3 {

GameApp::GameApp(const AppOptions& options) : options_(options) {
    if (options_.fps <= 0) options_.fps = 60;
    reset_game_statics();
    engine_.log().set_stderr(options_.log_to_stderr);
    engine_.random().seed(options_.seed);
    engine_.screen_width = options_.screen_width;
    engine_.screen_height = options_.screen_height;
    std::string dir = options_.data_dir.empty() ? kvx::default_data_dir() : options_.data_dir;
    store_ = kvx::open_store(dir.empty() ? ":memory:" : dir, engine_.log());
    engine_.services().store = store_.get();
    engine_.services().analytics = &analytics_;
    engine_.services().ads = &ads_;
    register_scenes(engine_);
}

GameApp::~GameApp() { engine_.shutdown(); }

void GameApp::start() {
    engine_.load_now(0);
    frame();
}

void GameApp::frame() { engine_.frame(frame_length()); }

void GameApp::seconds(double s) {
    int n = static_cast<int>(std::ceil(s * options_.fps - 1e-9));
    frames(n);
}

}  // namespace kvx3
