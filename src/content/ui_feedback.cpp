#include "content/ui_feedback.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_motion.h"
#include "level/timer.h"
#include "progress/level_keys.h"

namespace content {

namespace {

template <class T>
T& ensure(kvx::Object& o) {
    if (T* c = o.get<T>()) return *c;
    return o.add<T>();
}

struct CounterRow {
    const char* label;
    const char* icon;
};
constexpr CounterRow kCounters[] = {
    {"DisplayCounter", "Counters_CoinIcon"},
    {"DisplayCounterFlowers", "Counters_FlowerIcon"},
    {"DisplayCounterMushrooms", "Counters_MushroomIcon"},
};

}  // namespace

void add_interface_feedback(kvx::Engine& e) {
    for (const CounterRow& row : kCounters) {
        kvx::Object* label = e.find_object(row.label);
        if (!label) continue;
        ensure<kvx::UiPop>(*label);
        ensure<kvx::UiFlash>(*label);
        CounterPop& pop = ensure<CounterPop>(*label);
        if (kvx::Object* icon = e.find_object(row.icon)) {
            ensure<kvx::UiPop>(*icon).peak = 1.5f;
            pop.icon = icon->ref();
        }
    }
    if (kvx::Object* arrows = e.find_object("arrowsDownEffect")) ensure<kvx::UiBriefly>(*arrows);
    for (int id = 1; id <= progress::LevelCount; ++id) {
        const std::string name = "button_level_" + std::to_string(progress::level_in_season(id)) +
                                 "s0" + std::to_string(progress::season_of(id)) + "_Lock";
        if (kvx::Object* lock = e.find_object(name)) ensure<kvx::UiShake>(*lock);
    }
}

}  // namespace content

namespace {

std::optional<long long> number(std::string_view text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

void CounterPop::first_frame() {
    if (const kvx::Text* t = object().get<kvx::Text>()) shown_ = t->text;
}

void CounterPop::frame() {
    const kvx::Text* t = object().get<kvx::Text>();
    if (!t || t->text == shown_) return;
    const std::optional<long long> before = number(shown_);
    const std::optional<long long> now = number(t->text);
    shown_ = t->text;
    if (!before || !now || *now <= *before) return;
    if (auto* pop = object().get<kvx::UiPop>()) pop->Pop();
    if (kvx::Object* i = icon.get())
        if (auto* pop = i->get<kvx::UiPop>()) pop->Pop();
}

void TimerDisplayGuard::frame() {
    kvx::Object* shown = display.get();
    const timer* clock = timer::Instance.get();
    if (!shown || !clock || !clock->timerStart || shown->active_self()) return;
    shown->set_active(true);
}
