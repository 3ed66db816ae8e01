#pragma once

namespace kvx {

class Store;
class SamplePool;
class AnalyticsSink;
class AdService;
class RateUsDialog;
class ImmediateGui;

// The outside world as the engine hands it to behaviours. Slots are filled by the application
// (or a test fixture); an unset slot means the service is absent.
struct Services {
    Store* store = nullptr;
    SamplePool* sample_pool = nullptr;
    AnalyticsSink* analytics = nullptr;
    AdService* ads = nullptr;
    RateUsDialog* rate_us = nullptr;
    ImmediateGui* gui = nullptr;  // the immediate-mode interface the `gui` hooks draw with
};

}  // namespace kvx
