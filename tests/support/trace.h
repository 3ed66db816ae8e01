#pragma once

// Everything a behaviour does, in one ordered trace: store writes, analytics events and sounds
// (read from the sample pool's journal so they keep their place among the other entries).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "platform/audio/sample_pool.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"

namespace test_support {

using Trace = std::vector<std::string>;

// What happened, in order. Sounds are read from the sample pool's journal whenever anything else
// is recorded, so they keep their place among the other entries.
class Recorder {
public:
    explicit Recorder(kvx::SamplePool& pool) : pool_(pool) {}

    void add(std::string entry) {
        flush_sounds();
        entries_.push_back(std::move(entry));
    }
    Trace take() {
        flush_sounds();
        return std::exchange(entries_, {});
    }
    void forget() { take(); }

private:
    void flush_sounds() {
        for (const kvx::SampleCall& c : pool_.journal()) {
            if (c.kind == kvx::SampleCall::Kind::Play)
                entries_.push_back("sound " +
                                   std::string(AndroidNativeSound::OperationForFile(c.file)));
            else if (c.kind == kvx::SampleCall::Kind::Stop)
                entries_.push_back("sound stop " + std::to_string(c.stream));
        }
        pool_.clear_journal();
    }

    kvx::SamplePool& pool_;
    Trace entries_;
};

// The store as the game sees it, with every write traced ("set KEY=VALUE").
class TracingStore : public kvx::Store {
public:
    TracingStore(kvx::Store& inner, Recorder& trace) : inner_(inner), trace_(trace) {}
    bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    int32_t get_int(std::string_view key) const override { return inner_.get_int(key); }
    void set_int(std::string_view key, int32_t value) override {
        trace_.add("set " + std::string(key) + "=" + std::to_string(value));
        inner_.set_int(key, value);
    }
    std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    void set_string(std::string_view key, std::string_view value) override {
        trace_.add("set " + std::string(key) + "=" + std::string(value));
        inner_.set_string(key, value);
    }
    void delete_key(std::string_view key) override {
        // Deleting what is not there changes nothing worth a line.
        if (inner_.has_key(key)) trace_.add("delete " + std::string(key));
        inner_.delete_key(key);
    }
    std::vector<std::string> keys() const override { return inner_.keys(); }
    bool is_string(std::string_view key) const override { return inner_.is_string(key); }

private:
    kvx::Store& inner_;
    Recorder& trace_;
};

class TracingAnalytics : public kvx::AnalyticsSink {
public:
    TracingAnalytics(kvx::AnalyticsSink& inner, Recorder& trace) : inner_(inner), trace_(trace) {}
    void log_event(std::string_view name) override {
        trace_.add("event " + std::string(name));
        inner_.log_event(name);
    }

private:
    kvx::AnalyticsSink& inner_;
    Recorder& trace_;
};

}  // namespace test_support
