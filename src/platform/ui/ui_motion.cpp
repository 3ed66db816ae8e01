#include "platform/ui/ui_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kvx {

namespace {

constexpr float kPi = 3.14159265f;

float step(Engine& e) {
    return e.time().unscaled_delta_time;
}

// Eases out: fast at first, settling at the end.
float ease_out(float t) {
    const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}

}  // namespace

// --- UiPop

void UiPop::Pop() {
    if (!playing())
        if (const RectTransform* rt = object().get<RectTransform>()) rest_ = rt->anchored_position;
    elapsed_ = 0.0f;
}

void UiPop::frame() {
    if (!playing()) return;
    RectTransform* rt = object().get<RectTransform>();
    elapsed_ += step(engine());
    if (!rt || elapsed_ >= duration) {
        finish();
        return;
    }
    // Up to the peak in the first third, back down over the rest.
    const float t = elapsed_ / duration;
    const float swell =
        t < 1.0f / 3.0f ? std::sin(t * 1.5f * kPi) : std::cos((t - 1.0f / 3.0f) * 0.75f * kPi);
    const float s = 1.0f + (peak - 1.0f) * std::max(0.0f, swell);
    rt->scale = Vec2(s);
    // About its middle, whatever its pivot: it swells in place rather than towards a corner.
    rt->anchored_position = rest_ - (Vec2(0.5f) - rt->pivot) * rt->size * (s - 1.0f);
}

void UiPop::disabled() {
    finish();
}

void UiPop::finish() {
    if (elapsed_ < 0.0f) return;
    elapsed_ = -1.0f;
    if (RectTransform* rt = object().get<RectTransform>()) {
        rt->scale = Vec2(1.0f);
        rt->anchored_position = rest_;
    }
}

const OperationTable* UiPop::operations() const {
    static const OperationTable table{KVX_OP(UiPop, Pop)};
    return &table;
}

// --- UiShake

void UiShake::Shake() {
    elapsed_ = 0.0f;
}

float UiShake::offset() const {
    if (!playing() || duration <= 0.0f) return 0.0f;
    const float t = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
    return amplitude * (1.0f - t) * std::sin(t * cycles * 2.0f * kPi);
}

void UiShake::frame() {
    if (!playing()) return;
    elapsed_ += step(engine());
    if (elapsed_ >= duration) {
        elapsed_ = -1.0f;
        apply(0.0f);
        return;
    }
    apply(offset());
}

void UiShake::disabled() {
    elapsed_ = -1.0f;
    apply(0.0f);
}

void UiShake::apply(float dx) {
    RectTransform* rt = object().get<RectTransform>();
    if (!rt) return;
    rt->anchored_position.x += dx - applied_;
    applied_ = dx;
}

const OperationTable* UiShake::operations() const {
    static const OperationTable table{KVX_OP(UiShake, Shake)};
    return &table;
}

// --- UiFlash

void UiFlash::Flash() {
    if (!playing()) {
        // The resting colours, taken now: the element may have been recoloured since the last.
        if (const Text* t = object().get<Text>()) text_rest_ = t->color;
        if (const Image* i = object().get<Image>()) image_rest_ = i->color;
    }
    elapsed_ = 0.0f;
    show(true);
}

bool UiFlash::lit() const {
    return on_;
}

void UiFlash::frame() {
    if (!playing()) return;
    elapsed_ += step(engine());
    if (elapsed_ >= duration || blinks <= 0) {
        elapsed_ = -1.0f;
        show(false);
        return;
    }
    // Each blink is lit for its first half.
    const float period = duration / static_cast<float>(blinks);
    show(std::fmod(elapsed_, period) < 0.5f * period);
}

void UiFlash::disabled() {
    if (!playing()) return;
    elapsed_ = -1.0f;
    show(false);
}

void UiFlash::show(bool on) {
    if (on == on_) return;
    on_ = on;
    // Only the colour blinks: whatever fades the element keeps its opacity.
    if (Text* t = object().get<Text>()) t->color = Vec4(Vec3(on ? colour : text_rest_), t->color.w);
    if (Image* i = object().get<Image>())
        i->color = Vec4(Vec3(on ? colour : image_rest_), i->color.w);
}

const OperationTable* UiFlash::operations() const {
    static const OperationTable table{KVX_OP(UiFlash, Flash)};
    return &table;
}

// --- UiAppear

void UiAppear::enabled() {
    elapsed_ = 0.0f;
    seen_ = false;
    left_at_ = -1.0;
    show(0.0f);
}

void UiAppear::frame() {
    seen_ = true;
    if (!playing()) return;
    elapsed_ += step(engine());
    if (elapsed_ >= delay + duration) {
        elapsed_ = -1.0f;
        show(1.0f);
        return;
    }
    show(std::max(0.0f, elapsed_ - delay) / duration);
}

void UiAppear::disabled() {
    // Hidden before it was ever drawn (a scene putting its panels away as it starts): no leave.
    left_at_ = seen_ ? engine().time().unscaled_time : -1.0;
    left_from_ = shown();
    seen_ = false;
    elapsed_ = -1.0f;
    show(1.0f);
}

float UiAppear::shown() const {
    if (!playing() || !(duration > 0.0f)) return 1.0f;
    return ease_out(std::max(0.0f, elapsed_ - delay) / duration);
}

std::optional<UiAppear::Look> UiAppear::leaving() const {
    if (left_at_ < 0.0 || !attached() || object().active_in_hierarchy() || !(leave > 0.0f))
        return std::nullopt;
    const float t = static_cast<float>(engine().time().unscaled_time - left_at_) / leave;
    if (!(t < 1.0f)) return std::nullopt;
    // Eases in: it starts to go gently and is gone quickly.
    const float k = left_from_ * (1.0f - std::max(t, 0.0f) * std::max(t, 0.0f));
    return Look{k, from_scale + (1.0f - from_scale) * k};
}

void UiAppear::show(float t) {
    const float k = ease_out(t);
    CanvasGroup* group = object().get<CanvasGroup>();
    if (!group) group = &object().add<CanvasGroup>();
    group->alpha = k;
    RectTransform* rt = object().get<RectTransform>();
    if (!rt) return;
    if (!sized_) {
        rest_size_ = rt->size;
        sized_ = true;
    }
    const float s = from_scale + (1.0f - from_scale) * k;
    rt->scale = Vec2(1.0f);
    rt->size = rest_size_;
    if (s == 1.0f) return;
    if (rt->anchor_min != rt->anchor_max) {
        // Stretched (a panel's dimmed backdrop): it keeps covering what it covered, and only
        // what it holds grows in towards its middle.
        const Vec2 inherited = rt->total_scale();
        const Vec2 extent = rt->canvas_rect().size();
        const Vec2 span = extent - rest_size_ * inherited;
        rt->size = (extent / s - span) / inherited;
    }
    rt->scale = Vec2(s);
}

// --- UiBriefly

void UiBriefly::enabled() {
    elapsed_ = 0.0f;
    look(1.0f, 1.0f);
}

void UiBriefly::frame() {
    if (elapsed_ < 0.0f) return;
    elapsed_ += step(engine());
    if (elapsed_ >= shown_for + fade) {
        elapsed_ = -1.0f;
        object().set_active(false);  // disabled() puts the look back
        return;
    }
    if (elapsed_ < shown_for) {
        const float wave = 0.5f - 0.5f * std::cos(elapsed_ / shown_for * pulses * 2.0f * kPi);
        look(1.0f, 1.0f + 0.15f * wave);
    } else {
        look(1.0f - (elapsed_ - shown_for) / fade, 1.0f);
    }
}

void UiBriefly::disabled() {
    elapsed_ = -1.0f;
    look(1.0f, 1.0f);
}

void UiBriefly::look(float alpha, float scale) {
    CanvasGroup* group = object().get<CanvasGroup>();
    if (!group) group = &object().add<CanvasGroup>();
    group->alpha = alpha;
    if (RectTransform* rt = object().get<RectTransform>()) rt->scale = Vec2(scale);
}

}  // namespace kvx
