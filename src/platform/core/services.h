#pragma once

namespace kvx {

class Store;
class SamplePool;
class AnalyticsSink;
class AdService;
class RateUsDialog;
class ImmediateGui;
class AnalyticsPlatform;
class GameServices;
class Device;
class WallClock;
class AudioClipLibrary;

// The outside world as the engine hands it to behaviours. Slots are filled by the application
// (or a test fixture); an unset slot means the service is absent.
struct Services {
    Store* store = nullptr;
    SamplePool* sample_pool = nullptr;
    AnalyticsSink* analytics = nullptr;
    AdService* ads = nullptr;
    RateUsDialog* rate_us = nullptr;
    ImmediateGui* gui = nullptr;  // the immediate-mode interface the `gui` hooks draw with
    // Dependency check, remote configuration, collection switches, crash reports.
    AnalyticsPlatform* analytics_platform = nullptr;
    GameServices* game_services = nullptr;
    Device* device = nullptr;         // reachability, links, sharing, version, screen, quality
    WallClock* wall_clock = nullptr;  // the reward timers' clock (the runner can move it)
    AudioClipLibrary* audio_clips = nullptr;  // music, voices and other clips by file name
};

}  // namespace kvx
