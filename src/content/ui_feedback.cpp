/*
 * Adds motion and captions to an interface that is already built. add_interface_feedback finds
 * objects by name, puts behaviours on them and hands over refs to their partners; from then on
 * each behaviour works by itself from its frame hooks. They watch what is on screen or in the
 * store instead of being told of changes. Counting, splash and credits run on unscaled time, so a
 * change of the game's time scale does not affect them. Refs may be empty where a scene lacks an
 * object, so they are tested before use.
 */
#include "content/ui_feedback.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "characters/ImageDisplayXYVertical.h"
#include "level/timer.h"
#include "localisation/LocalizationSupport.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_motion.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"

namespace content {

namespace {

// Reuses a component that is already there, so running the setup twice does not put two of a kind
// on one object.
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
        // Guards the child as ensure guards components: without it a second setup would stack
        // another rolling text on the label.
        if (!pop.rolling) {
            kvx::Object& roll = e.create_object(std::string(row.label) + "_Rolling", label);
            kvx::RectTransform& rt = roll.add<kvx::RectTransform>();
            rt.anchor_min = {0.0f, 0.0f};
            rt.anchor_max = {1.0f, 1.0f};
            rt.size = {0.0f, 0.0f};
            pop.rolling = e.ref(roll.add<kvx::Text>());
            roll.set_active(false);
        }
        if (kvx::Object* icon = e.find_object(row.icon)) {
            ensure<kvx::UiPop>(*icon).peak = 1.4f;
            pop.icon = icon->ref();
        }
    }
    if (kvx::Object* arrows = e.find_object("arrowsDownEffect")) ensure<kvx::UiBriefly>(*arrows);
    if (kvx::Object* bar = e.find_object("LoadingScreen_ProgressBar")) ensure<LoadingBarLook>(*bar);
    if (kvx::Object* roll = e.find_object("Credits_Roll"))
        if (kvx::Object* window = e.find_object("GUI_Menu_Settings_Credits")) {
            CreditsRoll& r = ensure<CreditsRoll>(*window);
            r.roll = roll->ref();
            r.top = 170.0f;  // under the title
            r.bottom = -228.0f;
        }
    if (kvx::Object* splash = e.find_object("fakeSplash")) {
        SplashMotion& m = ensure<SplashMotion>(*splash);
        if (kvx::Object* logo = e.find_object("fakeSplash_Logo")) m.logo = logo->ref();
        if (kvx::Object* owl = e.find_object("fakeSplash_Owl")) m.mascot = owl->ref();
    }
    // The cast is unchecked and rests on the class name in the string, so the two must change
    // together.
    if (auto* carousel =
            static_cast<ImageDisplayXYVertical*>(e.find_behaviour("ImageDisplayXYVertical")))
        if (kvx::Object* name = e.find_object("Characters_Name")) {
            CarouselSelectionLook& look = ensure<CarouselSelectionLook>(*name);
            look.carousel = e.ref(*carousel);
            look.characterName = name->get_ref<kvx::Text>();
            if (kvx::Object* b = e.find_object("ButtonUnlockedPlay")) look.selectButton = b->ref();
            if (kvx::Object* c = e.find_object("ButtonUnlockedPlay_Check"))
                look.selectedCheck = c->ref();
        }
    for (int id = 1; id <= progress::LevelCount; ++id) {
        if (kvx::Object* lock = e.find_object(progress::level_button_name(id) + "_Lock"))
            ensure<kvx::UiShake>(*lock);
    }
}

}  // namespace content

namespace {

// The whole text must be a number: "12" and "-3" parse, while "", "x5", "1 200" and a value too
// large for long long give nullopt.
std::optional<long long> number(std::string_view text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

void CounterPop::first_frame() {
    // Takes the starting text as already seen, so the first value on screen does not pop as a
    // gain.
    if (const kvx::Text* t = object().get<kvx::Text>()) shown_ = t->text;
}

void CounterPop::frame() {
    kvx::Text* t = object().get<kvx::Text>();
    if (!t) return;
    if (t->text != shown_) {
        const std::optional<long long> before = number(shown_);
        const std::optional<long long> now = number(t->text);
        shown_ = t->text;
        // From "5" to "6" pops only; from "5" to "12" pops and counts. If either text is not a
        // number, nothing pops.
        if (before && now && *now > *before) {
            if (auto* pop = object().get<kvx::UiPop>()) pop->Pop();
            if (kvx::Object* i = icon.get())
                if (auto* pop = i->get<kvx::UiPop>()) pop->Pop();
            // A gain of one during a count leaves the count running to its old end; the label's
            // own text then shows the newer number.
            if (*now - *before > 1 && rolling) {
                // During a count the label's alpha is already 0, so saving it again would leave
                // the number hidden for good. from_ is kept as well: 5 to 12, then 20 midway,
                // starts over from 5 towards 20.
                if (!counting()) {
                    from_ = *before;
                    rest_alpha_ = t->color.w;
                }
                to_ = *now;
                elapsed_ = 0.0f;
            }
        } else if (counting()) {
            stop();  // taken away meanwhile: the number as it is
        }
    }
    if (counting()) count(engine().time().unscaled_delta_time);
}

void CounterPop::count(float dt) {
    kvx::Text* t = object().get<kvx::Text>();
    kvx::Text* r = rolling.get();
    if (!t || !r) return;
    elapsed_ += dt;
    if (elapsed_ >= kCountSeconds) {
        stop();
        return;
    }
    const float k = elapsed_ / kCountSeconds;
    // Cuts off the fraction: from 5 to 12 at 0.3 s, k is 0.5 and 5 + 3 shows 8. The end value is
    // shown by the label itself once stop() uncovers it.
    const long long v = from_ + static_cast<long long>(static_cast<double>(to_ - from_) * k);
    r->object().set_active(true);
    r->text = std::to_string(v);
    r->font_size = t->font_size;
    r->bold = t->bold;
    r->align = t->align;
    r->color = {t->color.x, t->color.y, t->color.z, rest_alpha_};
    // Hidden by alpha alone, so the text stays readable to frame(), which compares it to spot the
    // next change.
    t->color.w = 0.0f;
}

void CounterPop::stop() {
    // Without a count running, rest_alpha_ may be out of date and must not be written to the
    // label.
    if (!counting()) return;
    elapsed_ = -1.0f;
    if (kvx::Text* t = object().get<kvx::Text>()) t->color.w = rest_alpha_;
    if (kvx::Text* r = rolling.get()) r->object().set_active(false);
}

void CounterPop::disabled() {
    // Switched off in the middle of a count, the label would otherwise keep its alpha of 0.
    stop();
}

void TimerDisplayGuard::frame() {
    kvx::Object* shown = display.get();
    const timer* clock = timer::Instance.get();
    if (!shown || !clock || !clock->timerStart || shown->active_self()) return;
    shown->set_active(true);
}

// --- Carousel captions

namespace {

constexpr kvx::Vec4 kSelectedGrey{0.62f, 0.64f, 0.70f, 1.0f};

// The character the levels will bring: the first play flag in carousel order, else the first.
int chosen_page(const kvx::Store* store) {
    if (!store) return 0;
    // The key's presence is what counts; its value is not read.
    for (size_t page = 0; page < keys::Roster.size(); ++page)
        if (store->has_key(keys::Roster[page].play.key)) return static_cast<int>(page);
    return 0;
}

std::string translated(kvx::Log& log, const std::string& id, std::string_view fallback) {
    if (std::optional<std::string> s = LocalizationSupport::GetString(log, id)) return *s;
    return std::string(fallback);
}

}  // namespace

void CarouselSelectionLook::frame() {
    const ImageDisplayXYVertical* c = carousel.get();
    if (!c) return;
    const int page = c->centred_page();
    const int chosen = chosen_page(engine().services().store);
    // Both remembered values start at -1, which chosen_page does not return, so the first frame
    // with a carousel gets past this test.
    if (page == page_ && chosen == chosen_) return;
    page_ = page;
    chosen_ = chosen;
    if (page < 0 || page >= static_cast<int>(keys::Roster.size())) return;
    const keys::RosterEntry& entry = keys::Roster[static_cast<size_t>(page)];
    if (kvx::Text* name = characterName.get())
        name->text = translated(log(), "character_name_" + std::string(entry.internal), entry.name);
    const bool selected = page == chosen;
    if (kvx::Object* button = selectButton.get()) {
        if (kvx::Text* t = button->get<kvx::Text>())
            t->text = translated(log(), selected ? "characters_selected" : "characters_select",
                                 selected ? "Selected" : "Select");
        if (kvx::Image* i = button->get<kvx::Image>())
            i->color = selected ? kSelectedGrey : kvx::Vec4(1.0f);
    }
    if (kvx::Object* check = selectedCheck.get()) check->set_active(selected);
}

// --- Splash

void SplashMotion::frame() {
    time_ += engine().time().unscaled_delta_time;
    kvx::RectTransform* l = logo ? logo->get<kvx::RectTransform>() : nullptr;
    kvx::RectTransform* m = mascot ? mascot->get<kvx::RectTransform>() : nullptr;
    // Taken once, before the first hop moves the mascot; read later, it would add hop upon hop.
    if (m && !started_) mascot_rest_ = m->anchored_position.y;
    started_ = true;
    constexpr float kGrow = 0.8f;
    if (l) {
        float s;
        if (time_ < kGrow) {
            // Past full size and back: a damped swing around 1.
            const float t = time_ / kGrow;
            // Gives 0 at t = 0, about 1.06 at t = 0.5 and exactly 1 at t = 1, where the breathing
            // below takes over from sin 0 without a jump.
            s = 1.0f - std::cos(t * 7.0f) * std::exp(-4.0f * t) * (1.0f - t);
            // Holds the size down over the first third of the growth; from t = 1/3 on the factor
            // is 1.
            s *= std::min(1.0f, t * 3.0f);
        } else {
            s = 1.0f + 0.03f * std::sin((time_ - kGrow) * 3.0f);
        }
        l->scale = kvx::Vec2(s);
    }
    if (m) {
        // The absolute value turns each half wave into a hop, one about every 0.79 s. At the
        // ground hop is 0 and the mascot is squashed to 1.06 by 0.94; at the top it is 28 units up
        // at full size.
        const float hop = std::fabs(std::sin(time_ * 4.0f));
        m->anchored_position.y = mascot_rest_ + 28.0f * hop;
        m->scale = kvx::Vec2(1.0f + 0.06f * (1.0f - hop), 1.0f - 0.06f * (1.0f - hop));
    }
}

// --- Credits

void CreditsRoll::enabled() {
    // With a room from -228 to 170, 398 units high, this starts at 238.8.
    offset_ = 0.6f * (top - bottom);  // the first lines already up as the window opens
    place(offset_);
}

void CreditsRoll::frame() {
    offset_ += speed * engine().time().unscaled_delta_time;
    place(offset_);
}

void CreditsRoll::place(float offset) {
    kvx::Object* r = roll.get();
    kvx::RectTransform* rt = r ? r->get<kvx::RectTransform>() : nullptr;
    if (!rt) return;
    // The roll's first line starts at the room's bottom edge; past the last, it starts again.
    float length = 0.0f;
    for (const kvx::Object* line : r->children())
        if (const auto* lt = line->get<kvx::RectTransform>())
            length = std::max(length, -lt->anchored_position.y + lt->size.y);
    const float travel = length + (top - bottom);
    // At offset = travel the last line has just left through the top. With a length of 340 and a
    // room of 398 that is 738, so 740 wraps to 2. offset_ is wrapped too, or the next frame would
    // go on from the old value.
    if (travel > 0.0f && offset > travel) offset_ = offset = std::fmod(offset, travel);
    rt->anchored_position.y = bottom + offset;
    for (kvx::Object* line : r->children()) {
        const auto* lt = line->get<kvx::RectTransform>();
        if (!lt) continue;
        const float centre = rt->anchored_position.y + lt->anchored_position.y - 0.5f * lt->size.y;
        const float half = 0.5f * lt->size.y;
        const bool inside = centre - half >= bottom && centre + half <= top;
        line->set_active(inside);
        const float edge = std::min(centre - half - bottom, top - centre - half);
        const float alpha = std::clamp(edge / fade, 0.0f, 1.0f);
        if (kvx::Text* t = line->get<kvx::Text>()) t->color.w = alpha;
        for (kvx::Object* part : line->children())
            if (kvx::Text* t = part->get<kvx::Text>()) t->color.w = alpha;
    }
}

// Copies the object's own x scale to the rect after the frame step, so a scale set in that step is
// picked up in the same frame. Values outside 0 to 1 are clamped, and the height is left alone.
void LoadingBarLook::after_frame() {
    if (kvx::RectTransform* rt = object().get<kvx::RectTransform>())
        rt->scale.x = std::clamp(object().local_scale().x, 0.0f, 1.0f);
}
