#include "game_app.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/scenes.h"
#include "localisation/LocalizationSupport.h"
#include "platform/store/data_dir.h"
#include "platform/store/memory_store.h"
#include "platform/store/open_store.h"
#include "platform/store/sqlite_store.h"
#include "progress/progress_keys.h"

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

// The name the system knows the player by, for a first local profile.
std::string system_user_name() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

}  // namespace

GameApp::GameApp(const AppOptions& options)
    : options_(options),
      engine_(kvx::AssetRoot(options_.assets_dir)),
      data_dir_(choose_data_dir(options_, engine_.log())),
      sample_pool_(&engine_.log(), assets().dir("sounds") + "/",
                   data_dir_ == ":memory:" ? std::string() : data_dir_),
      audio_clips_(&engine_.log(), {assets().dir("music") + "/", assets().dir("sounds") + "/"}) {
    if (options_.fps <= 0) options_.fps = 60;
    reset_game_statics();
    // The string tables come from the same tree as everything else.
    LocalizationSupport::resourcesDir = assets().dir("strings");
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
    auto* sqlite = dynamic_cast<kvx::SqliteStore*>(store_.get());
    // Lost only when a data folder was asked for and the store fell back to memory (the
    // browser's own store keeps progress without a database file).
    const bool lost = dynamic_cast<kvx::MemoryStore*>(store_.get()) && data_dir_ != ":memory:";
    save_notice_ = SaveNotice(sqlite, lost);
    engine_.services().store = store_.get();
    analytics_ = std::make_unique<kvx::AnalyticsPlatform>(
        engine_.main_thread(), engine_.log(),
        kvx::AnalyticsPlatformOptions{.data_dir = data_dir_,
                                      .remote_config_path = options_.remote_config,
                                      .clock = [this] { return wall_clock_.now(); }});
    game_services_ =
        std::make_unique<kvx::GameServices>(engine_.main_thread(), engine_.log(), data_dir_);
    engine_.services().analytics = analytics_.get();
    engine_.services().analytics_platform = analytics_.get();
    engine_.services().game_services = game_services_.get();
    if (options_.headless) reachability_.set_override(kvx::NetReach::Lan);
    // Headless runs only log the links they would open.
    kvx::DeviceOptions device_options = kvx::DeviceOptions::with_system_opener(data_dir_);
    if (options_.headless) device_options.opener.clear();
    device_ = std::make_unique<kvx::Device>(engine_, reachability_, std::move(device_options));
    ads_ =
        std::make_unique<kvx::LocalAdService>(engine_.main_thread(), engine_.log(), reachability_,
                                              kvx::LocalAdOptions{.data_dir = data_dir_});
    rate_us_ = std::make_unique<kvx::LocalRateUsDialog>(
        *store_, *device_, engine_.log(), KVX3_STORE_LINK, std::string(keys::User_OpenURL_Rating));
    engine_.services().ads = ads_.get();
    engine_.services().device = device_.get();
    engine_.services().wall_clock = &wall_clock_;
    engine_.services().rate_us = rate_us_.get();
    engine_.services().sample_pool = &sample_pool_;
    engine_.services().audio_clips = &audio_clips_;
    if (!options_.headless) {
        // Sound through the speakers when there is a device; else the silent pool stays.
        audio_device_ = kvx::OpenAlDevice::open(
            engine_.log(), options_.audio_device.empty() ? nullptr : options_.audio_device.c_str());
        if (audio_device_) {
            openal_pool_ = std::make_unique<kvx::OpenAlSamplePool>(
                *audio_device_, &engine_.log(), assets().dir("sounds") + "/",
                data_dir_ == ":memory:" ? std::string() : data_dir_);
            audio_output_ = std::make_unique<kvx::OpenAlAudioOutput>(*audio_device_);
            engine_.services().sample_pool = openal_pool_.get();
            // Driven from inside the frame, so any loop that runs the engine is heard.
            kvx::Object& driver_object = engine_.create_object("AudioOutput");
            engine_.keep_across_loads(driver_object);
            kvx::AudioOutputDriver& driver = driver_object.add<kvx::AudioOutputDriver>();
            driver.output = audio_output_.get();
            driver.on_pause = [pool = openal_pool_.get()](bool paused) { pool->pause_all(paused); };
            engine_.activate_pending();
        }
    }
    panels_ = std::make_unique<kvx::ServicePanels>(
        engine_, gui_,
        kvx::ServicePanels::Parts{ads_.get(), game_services_.get(), rate_us_.get(),
                                  device_.get()});
    // The sign-in dialog offers the system user's name; scripted runs read the same anywhere.
    panels_->set_name_field(options_.headless ? "Player" : system_user_name());
    physics_.attach(engine_);
    engine_.services().gui = &gui_;
    // Each frame's immediate-mode passes start from a clean slate; the window draws the calls.
    engine_.render = [this] {
        gui_.begin_pass();
        save_notice_.draw(gui_, engine_.screen_width, engine_.screen_height);
        gui_.reset_state();
    };
    register_scenes(engine_);
}

GameApp::~GameApp() {
    engine_.shutdown();
    if (audio_output_) audio_output_->stop_all();
    engine_.log().close_file();
}

void GameApp::start() {
    engine_.load_now(0);
    frame();
}

void GameApp::frame() {
    // Headless runs are deterministic: a fetch started in one frame completes at the next.
    analytics_->wait_idle();
    frame(frame_length());
}

void GameApp::frame(double dt) {
    panels_->begin_frame();
    engine_.frame(dt);
    ads_->update(engine_.time().unscaled_delta_time);
    save_notice_.tick(engine_.time().unscaled_delta_time);
    panels_->end_frame();
}

void GameApp::seconds(double s) {
    int n = static_cast<int>(std::ceil(s * options_.fps - 1e-9));
    frames(n);
}

std::vector<std::string> GameApp::take_sample_plays() {
    return active_sample_pool().take_new_plays();
}

kvx::SamplePool& GameApp::active_sample_pool() {
    if (openal_pool_) return *openal_pool_;
    return sample_pool_;
}

}  // namespace kvx3
