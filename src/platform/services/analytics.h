#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// Where analytics events go. The local platform keeps every event it is sent; the file sink
// and collection switches come with the full analytics platform.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void log_event(std::string_view name) = 0;
};

// Keeps every event in order (tests, the scenario runner's dump, the developer overlay).
class RecordingAnalytics : public AnalyticsSink {
public:
    void log_event(std::string_view name) override { events_.emplace_back(name); }
    const std::vector<std::string>& events() const { return events_; }
    std::vector<std::string> take_new() {
        std::vector<std::string> out(events_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                     events_.end());
        taken_ = events_.size();
        return out;
    }
    void clear() {
        events_.clear();
        taken_ = 0;
    }

private:
    std::vector<std::string> events_;
    size_t taken_ = 0;
};

}  // namespace kvx
