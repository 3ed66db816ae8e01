#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/openal_device.h"
#include "platform/audio/openal_output.h"
#include "platform/audio/openal_sample_pool.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/device.h"
#include "platform/services/game_services.h"
#include "platform/services/local_ads.h"
#include "platform/services/local_rate_us.h"
#include "platform/services/reachability.h"
#include "platform/services/service_panels.h"
#include "platform/services/wall_clock.h"
#include "platform/store/store.h"
#include "platform/ui/immediate_gui.h"
#include "save_notice.h"

namespace kvx3 {

struct AppOptions {
    std::string data_dir;  // empty: the default data folder; ":memory:" keeps nothing
    // --remote-config: the remote values to serve (empty: the data folder's own file).
    std::string remote_config;
    // --assets: the asset tree to read levels, strings, sounds and pictures from (empty: the
    // built-in one).
    std::string assets_dir;
    uint64_t seed = 0;
    int fps = 60;
    int screen_width = 1280;
    int screen_height = 720;
    bool log_to_stderr = false;
    // Headless runs see the network as a wired connection, whatever the machine has, so that
    // scenarios do not depend on it (`net` changes it).
    bool headless = true;
    // Not headless: the audio device to open (empty: the system's default). With none to open
    // the game plays silently.
    std::string audio_device;
};

// One run of the game: the engine with the game's scenes and the local services wired in.
// Constructing it is a fresh launch (static fields back to their start values).
class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();

    // Start as a launch does: the menu scene and its first frame.
    void start();
    void frame();  // one frame of the configured length
    // One frame of real length dt (the window's loop); background work is not waited for.
    void frame(double dt);
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(double s);

    kvx::Engine& engine() { return engine_; }
    // The asset tree of this run (the engine's).
    const kvx::AssetRoot& assets() const { return engine_.assets(); }
    kvx::Store& store() { return *store_; }
    kvx::RecordingAnalytics& analytics() { return *analytics_; }
    kvx::AnalyticsPlatform& analytics_platform() { return *analytics_; }
    kvx::GameServices& game_services() { return *game_services_; }
    kvx::LocalAdService& ads() { return *ads_; }
    kvx::Reachability& reachability() { return reachability_; }
    kvx::WallClock& wall_clock() { return wall_clock_; }
    kvx::Device& device() { return *device_; }
    kvx::LocalRateUsDialog& rate_us() { return *rate_us_; }
    // The services' own panels over the game (advertisements, dialogs, screens).
    kvx::ServicePanels& panels() { return *panels_; }
    // The silent pool: the one in use when headless or with no audio device.
    kvx::SilentSamplePool& sample_pool() { return sample_pool_; }
    // The pool the game plays its effects through (OpenAL when a device is open).
    kvx::SamplePool& active_sample_pool();
    kvx::AudioClipLibrary& audio_clips() { return audio_clips_; }
    // The OpenAL pieces; null when headless or with no audio device. The output follows the
    // scene from inside each frame, and pauses with the engine's application_pause (the effects
    // pool too).
    kvx::OpenAlDevice* audio_device() { return audio_device_.get(); }
    kvx::OpenAlAudioOutput* audio_output() { return audio_output_.get(); }

    kvx::PhysicsWorld& physics() { return physics_; }
    kvx::ImmediateGui& gui() { return gui_; }
    const AppOptions& options() const { return options_; }
    double frame_length() const { return 1.0 / options_.fps; }
    // The data folder in use (":memory:" when nothing is kept).
    const std::string& data_dir() const { return data_dir_; }

    // The save-failure notice (its text is empty while progress is saved).
    const SaveNotice& save_notice() const { return save_notice_; }

    // Sample files played since the last call (the scenario runner's sound journal).
    std::vector<std::string> take_sample_plays();

private:
    AppOptions options_;
    kvx::Engine engine_;
    std::string data_dir_;
    std::unique_ptr<kvx::Store> store_;
    std::unique_ptr<kvx::AnalyticsPlatform> analytics_;
    std::unique_ptr<kvx::GameServices> game_services_;
    kvx::Reachability reachability_;
    kvx::WallClock wall_clock_;
    std::unique_ptr<kvx::Device> device_;
    std::unique_ptr<kvx::LocalAdService> ads_;
    std::unique_ptr<kvx::LocalRateUsDialog> rate_us_;
    std::unique_ptr<kvx::ServicePanels> panels_;
    kvx::SilentSamplePool sample_pool_;
    kvx::AudioClipLibrary audio_clips_;
    // Declared before what plays through it, so it closes last.
    std::unique_ptr<kvx::OpenAlDevice> audio_device_;
    std::unique_ptr<kvx::OpenAlSamplePool> openal_pool_;
    std::unique_ptr<kvx::OpenAlAudioOutput> audio_output_;
    kvx::PhysicsWorld physics_;
    kvx::ImmediateGui gui_{engine_};
    SaveNotice save_notice_{nullptr};
};

}  // namespace kvx3
