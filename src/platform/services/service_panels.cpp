/*
 * Turns the state of the local services into one modal panel at a time, and turns taps and the
 * back key into calls on those services. Which panel is open is not stored here: front() asks the
 * services again whenever it is needed, so an answer given to a service shows up at the next
 * query. lay_out() describes the front panel as a list of elements in a 1280 x 720 space, and both
 * draw() and buttons() work from such a list, so what is seen and what can be tapped agree.
 * Touches pass through follow_touches() to a button name and then to activate(). end_frame()
 * handles answers before it lays out and draws, so a closed panel is gone in the same frame.
 */
#include "platform/services/service_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/services/device.h"
#include "platform/services/game_services.h"
#include "platform/services/local_ads.h"
#include "platform/services/local_rate_us.h"
#include "platform/ui/immediate_gui.h"

namespace kvx {

namespace {

// All layout coordinates below are in this virtual space, origin top-left. to_screen() and the
// matrix in draw() turn them into window pixels.
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;
constexpr float kBaseText = 14.0f;  // the immediate-mode text height before the matrix
constexpr double kGreetingSeconds = 2.5;

const Vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kDialog{0.96f, 0.96f, 0.97f, 1.0f};
const Vec4 kInk{0.12f, 0.12f, 0.14f, 1.0f};
const Vec4 kMuted{0.42f, 0.42f, 0.46f, 1.0f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kAccent{0.10f, 0.45f, 0.85f, 1.0f};
const Vec4 kDisabled{0.55f, 0.55f, 0.58f, 1.0f};
const Vec4 kGold{0.98f, 0.76f, 0.10f, 1.0f};

// Made-up advertisers; each advertisement picks one by its placement.
struct Product {
    const char* name;
    const char* line;
    Vec4 colour;
};
constexpr Product kProducts[] = {
    {"Frostpeak Water", "Bottled where the glaciers meet the sky.", {0.16f, 0.52f, 0.78f, 1.0f}},
    {"Quill & Quarry", "Notebooks for people who dig deep.", {0.58f, 0.36f, 0.18f, 1.0f}},
    {"Orbit Sneakers", "Run further. Land softer.", {0.80f, 0.22f, 0.30f, 1.0f}},
    {"Mossy Tea Co.", "Green tea, slow mornings.", {0.24f, 0.56f, 0.30f, 1.0f}},
};

// Hashes the placement with multiplier 31 and takes the remainder by the table size, so a given
// placement shows the same product every time. For "banner" the hash is a multiple of 4, which
// picks entry 0. The cast to unsigned char keeps bytes above 0x7F from being added as negative
// numbers.
const Product& product_for(std::string_view placement) {
    size_t h = 0;
    for (char c : placement) h = h * 31 + static_cast<unsigned char>(c);
    return kProducts[h % (sizeof(kProducts) / sizeof(kProducts[0]))];
}

// Rounds up, so a countdown reads "1" until the time is really over: 2.1 gives "3". The small
// subtraction keeps floating-point noise from adding a second, so 3.0000000001 still gives "3".
// Negative times count as 0.
std::string whole_seconds(double s) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-9)));
}

// "2026-12-25T10:00:00Z" -> "2026-12-25".
std::string day_of(const std::string& moment) {
    // Cuts by position without parsing; text shorter than ten characters comes back whole, an
    // empty one included.
    return moment.size() >= 10 ? moment.substr(0, 10) : moment;
}

}  // namespace

// What one frame of the panel in front draws and lets the player touch, in virtual units.
struct ServicePanels::Layout {
    enum class Type { Fill, Text, Button, Picture };
    // One flat record serves all four element types, and the helpers below fill in neutral values
    // for the fields a type does not use.
    struct Element {
        Type type;
        Rect rect;
        Vec4 colour;
        std::string text;
        float size = 24.0f;
        bool centred = false;
        std::string name;  // buttons
        bool enabled = true;
        std::shared_ptr<const GuiPicture> pixels;  // pictures
    };
    Kind kind = Kind::None;
    bool covers_screen = false;  // a full-screen backdrop rather than a shade
    // Drawn across the whole window before the elements; alpha 0 means there is none.
    Vec4 backdrop{0.0f};
    // In drawing order, back to front. Hit testing depends on this order too: follow_touches()
    // searches from the end so that the topmost button wins.
    std::vector<Element> elements;

    void fill(Rect r, Vec4 c) { elements.push_back({Type::Fill, r, c, {}, 0.0f, false, {}, true, nullptr}); }
    void picture(Rect r, std::shared_ptr<const GuiPicture> p) {
        elements.push_back({Type::Picture, r, kWhite, {}, 0.0f, false, {}, true, std::move(p)});
    }
    void text(Rect r, std::string t, float size, Vec4 c, bool centred = false) {
        elements.push_back({Type::Text, r, c, std::move(t), size, centred, {}, true, nullptr});
    }
    // A disabled button loses its own colour here, but stays in the list so that it is still drawn
    // and buttons() can report it as not enabled.
    void button(std::string name, Rect r, std::string t, Vec4 c, bool enabled = true,
                float size = 26.0f) {
        elements.push_back({Type::Button, r, enabled ? c : kDisabled, std::move(t), size, true,
                            std::move(name), enabled, nullptr});
    }
    // A centred dialog card of that size, over a shade, with a title.
    Rect dialog(float w, float h, std::string title) {
        // A full-screen panel already uses the backdrop for its opaque background, so the shade
        // has to be an element on top of what was laid out before. This is why covers_screen must
        // be set before dialog() is called.
        if (covers_screen)
            fill({0, 0, kWidth, kHeight}, kShade);  // a question over a full-screen panel
        else
            backdrop = kShade;
        // Centres the card: 640 x 260 lands at x = 320, y = 230. Callers place their content
        // relative to the returned rectangle.
        const Rect card{(kWidth - w) * 0.5f, (kHeight - h) * 0.5f, w, h};
        fill(card, kDialog);
        text({card.x + 30, card.y + 24, w - 60, 44}, std::move(title), 30.0f, kInk);
        return card;
    }
};

const char* ServicePanels::kind_name(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::Interstitial:
            return "interstitial";
        case Kind::Rewarded:
            return "rewarded";
        case Kind::LinkSheet:
            return "link";
        case Kind::ShareSheet:
            return "share";
        case Kind::RateUs:
            return "rate-us";
        case Kind::SignIn:
            return "sign-in";
        case Kind::Leaderboards:
            return "leaderboards";
        case Kind::Achievements:
            return "achievements";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a Kind added without a name.
    return "?";
}

// Keeps references and plain pointers and owns none of them, so the engine, the interface and the
// services must outlive this object. A service pointer may be null; its panels then never come to
// the front.
ServicePanels::ServicePanels(Engine& engine, ImmediateGui& gui, Parts parts)
    : engine_(engine), gui_(gui), parts_(parts) {}

// The order of the tests is the priority: the first open panel wins and the others wait behind it.
// A kind is returned only after its service pointer was found non-null, and the code that handles
// a kind relies on that when it uses the pointer without a check.
ServicePanels::Kind ServicePanels::front() const {
    if (parts_.ads) {
        if (parts_.ads->showing() == AdPanelKind::Interstitial) return Kind::Interstitial;
        if (parts_.ads->showing() == AdPanelKind::Rewarded) return Kind::Rewarded;
    }
    if (parts_.device) {
        if (parts_.device->sheet().kind == DeviceSheet::Kind::Link) return Kind::LinkSheet;
        if (parts_.device->sheet().kind == DeviceSheet::Kind::Share) return Kind::ShareSheet;
    }
    if (parts_.rate_us && parts_.rate_us->showing()) return Kind::RateUs;
    if (GameServices* gs = parts_.game_services) {
        // A sign-in question goes ahead of an open leaderboard or achievement screen, which comes
        // to the front once the question is answered.
        if (gs->pending_sign_in()) return Kind::SignIn;
        if (gs->screen() == GameServices::Screen::Leaderboards) return Kind::Leaderboards;
        if (gs->screen() == GameServices::Screen::Achievements) return Kind::Achievements;
    }
    return Kind::None;
}

bool ServicePanels::full_screen_ad() const {
    const Kind k = front();
    return k == Kind::Interstitial || k == Kind::Rewarded;
}

// --- The frame ---------------------------------------------------------------------------------

void ServicePanels::sync_pause() {
    // The time hold is renewed on every call, while application_pause goes out only when the state
    // differs from paused_. That lets both begin_frame() and end_frame() call this: if an
    // advertisement opens during the engine's frame, end_frame() sends the pause, and the next
    // begin_frame() finds nothing to report.
    const bool ad = full_screen_ad();
    engine_.hold_game_time(ad);
    if (ad == paused_) return;
    paused_ = ad;
    engine_.application_pause(ad);
}

void ServicePanels::begin_frame() {
    // Must run before the engine's frame so the game does not see input meant for a panel. The
    // hold is set only here, so when a panel closes in end_frame() the game gets its input back at
    // the next begin_frame().
    engine_.input().set_held_by_service(modal());
    sync_pause();
}

void ServicePanels::end_frame() {
    // The panel is read once for the back key, so one key press answers at most one panel even if
    // another is waiting behind it.
    const Kind kind = front();
    if (kind != Kind::None && engine_.input().raw_back_key_released()) press_back(kind);
    follow_touches();
    // With no panel left, remembered presses are dropped. Otherwise a finger still down from a
    // closed panel could tap a button of the next one when it lifts.
    if (front() == Kind::None) presses_.clear();

    GameServices* gs = parts_.game_services;
    // Compares the service's sign-in count with the last one greeted, so a sign-in is noticed
    // whichever way it was answered. Several sign-ins between two frames give one greeting.
    if (gs && gs->sign_ins() != greeted_) {
        greeted_ = gs->sign_ins();
        const std::string name = gs->player_name();
        greeting_ = "Signed in as " + (name.empty() ? std::string("Player") : name);
        // Uses unscaled time, so the game's time scale does not change how long the greeting
        // stays. Set at 10.0, it is cleared in the first frame at or after 12.5. The time runs on
        // even while a panel keeps the greeting hidden.
        greeting_until_ = engine_.time().unscaled_time + kGreetingSeconds;
    }
    if (!greeting_.empty() && engine_.time().unscaled_time >= greeting_until_) greeting_.clear();

    // Repeated because the answers above may have closed or opened an advertisement. The layout
    // comes after them for the same reason.
    sync_pause();
    Layout l;
    lay_out(l);
    draw(l);
}

// Back gives the answer that commits to least: later for the rating, no for the sign-in, close for
// sheets and screens. The kind must come straight from front(), which has checked the service
// pointer used here.
void ServicePanels::press_back(Kind kind) {
    switch (kind) {
        case Kind::Interstitial:
        case Kind::Rewarded:
            parts_.ads->press_back();  // nothing until the advertisement can be closed
            return;
        case Kind::LinkSheet:
        case Kind::ShareSheet:
            parts_.device->close_sheet();
            return;
        case Kind::RateUs:
            parts_.rate_us->answer(RateUsAnswer::Later);
            return;
        case Kind::SignIn:
            parts_.game_services->answer_sign_in(false);
            return;
        case Kind::Leaderboards:
        case Kind::Achievements:
            parts_.game_services->close_screen();
            return;
        case Kind::None:
            return;
    }
}

// Like the canvas: a finger that lands on a button and lifts over it taps it. Fingers that came
// down before the panel did are not its own.
void ServicePanels::follow_touches() {
    // Raw touches are needed because the normal input is held back while a panel is up.
    const std::vector<Touch> touches = engine_.input().raw_touches();
    for (const Touch& t : touches) {
        // Touches count y from the bottom and button rectangles from the top. In a window 720
        // high, a touch at y = 100 becomes 620.
        const Vec2 at{t.position.x, static_cast<float>(engine_.screen_height) - t.position.y};
        // Lays the buttons out again on each call, since an earlier touch in this same loop may
        // have changed the panel.
        auto under = [&]() -> std::string {
            const std::vector<ButtonView> views = buttons();
            // Searched from the last drawn to the first, so a dialog's button beats one it covers.
            // With the "Close the video?" question up, the virtual point (600, 445) lies in both
            // AdCard and AdSkipNo, and AdSkipNo is found.
            for (auto it = views.rbegin(); it != views.rend(); ++it)
                if (it->enabled && it->rect.contains(at)) return it->name;
            return std::string();
        };
        if (t.phase == TouchPhase::Began) {
            if (front() == Kind::None) continue;
            // A finger that lands beside the enabled buttons is not recorded, so sliding onto a
            // button later does not tap it.
            if (std::string name = under(); !name.empty()) presses_.push_back({t.id, name});
        } else if (t.finished()) {
            for (size_t i = 0; i < presses_.size(); ++i) {
                if (presses_[i].touch != t.id) continue;
                // Copied because the erase on the next line destroys the entry that holds the
                // name.
                const std::string name = presses_[i].button;
                presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
                // The entry is gone whether the touch ended or was cancelled, but only an ended
                // touch can tap. The button must still be under the finger and enabled at that
                // moment, so one that was disabled or replaced in between does nothing.
                if (t.phase == TouchPhase::Ended && under() == name) activate(name);
                break;
            }
        }
    }
}

// --- Buttons -------------------------------------------------------------------------------------

std::vector<ServicePanels::ButtonView> ServicePanels::buttons() const {
    // Builds a fresh layout from the current state and keeps its order, so the result is back to
    // front as follow_touches() expects. Rectangles are converted to window pixels, and disabled
    // buttons are included.
    Layout l;
    lay_out(l);
    std::vector<ButtonView> out;
    for (const Layout::Element& e : l.elements)
        if (e.type == Layout::Type::Button)
            out.push_back({e.name, e.text, to_screen(e.rect), e.enabled});
    return out;
}

std::optional<Vec2> ServicePanels::button_point(std::string_view name) const {
    for (const ButtonView& b : buttons())
        if (b.name == name) {
            // Takes the centre and flips y, the reverse of the conversion in follow_touches(). In
            // a 1280 x 720 window ScreenClose has its centre at (1160, 58), so the result is
            // (1160, 662). A disabled button gives a point too.
            const Vec2 c = b.rect.center();
            return Vec2(c.x, static_cast<float>(engine_.screen_height) - c.y);
        }
    return std::nullopt;
}

bool ServicePanels::activate(std::string_view name) {
    // Stays false both for a name that is not in the layout and for a disabled button. Passing
    // this check also proves that the service behind the button is present, because its panel was
    // laid out from it; the calls below depend on that.
    bool found = false;
    for (const ButtonView& b : buttons())
        if (b.name == name) found = b.enabled;
    if (!found) return false;
    LocalAdService* ads = parts_.ads;
    GameServices* gs = parts_.game_services;
    if (name == "AdClose") return ads->tap_close();
    if (name == "AdSkipYes") return ads->answer_close(true);
    if (name == "AdSkipNo") return ads->answer_close(false);
    if (name == "AdCard") {
        ads->press_ad();
        return true;
    }
    if (name == "SignIn") {
        // The typed name is handed over only when the service has no player name yet; otherwise an
        // empty string goes along and the known name is the one the dialog showed.
        gs->answer_sign_in(true, gs->player_name().empty() ? name_field_ : std::string());
        return true;
    }
    if (name == "SignInCancel") {
        gs->answer_sign_in(false);
        return true;
    }
    if (name == "ScreenClose") {
        gs->close_screen();
        return true;
    }
    if (name.starts_with("RateStar")) {
        // The last character of the name is the star's number: "RateStar4" gives 4.
        // lay_out_rate_us() builds these names, so the two must change together.
        stars_ = std::clamp(name.back() - '0', 1, 5);
        return true;
    }
    if (name == "RateUsRate") return parts_.rate_us->answer(RateUsAnswer::Rate);
    if (name == "RateUsLater") return parts_.rate_us->answer(RateUsAnswer::Later);
    if (name == "RateUsNever") return parts_.rate_us->answer(RateUsAnswer::Never);
    if (name == "LinkCopy") return parts_.device->copy_sheet_link();
    if (name == "ShareOpenFolder") return parts_.device->open_shared_folder();
    if (name == "SheetClose") {
        parts_.device->close_sheet();
        return true;
    }
    return false;
}

// --- The name field ----------------------------------------------------------------------------

bool ServicePanels::wants_text() const {
    // The kind is tested first because only a SignIn result guarantees that game_services is not
    // null.
    return front() == Kind::SignIn && parts_.game_services->player_name().empty();
}

// Works byte by byte: control characters below 0x20 are dropped, and the cast lets the bytes of
// multi-byte UTF-8 characters through. The limit counts bytes, so it holds 24 ASCII letters or 12
// two-byte ones.
void ServicePanels::type_text(std::string_view utf8) {
    constexpr size_t kMaxName = 24;
    if (!wants_text()) return;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && name_field_.size() < kMaxName)
            name_field_ += c;
}

void ServicePanels::erase_last_character() {
    if (!wants_text() || name_field_.empty()) return;
    // Back over one whole UTF-8 character.
    size_t n = name_field_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(name_field_[n]) & 0xC0) == 0x80) --n;
    // For "Zoé", four bytes long, n starts at 3 on a continuation byte and steps back to 2, the
    // lead byte of the last letter. Erasing from there leaves "Zo".
    name_field_.erase(n);
}

// --- Layouts -------------------------------------------------------------------------------------

void ServicePanels::lay_out(Layout& l) const {
    // Changes nothing but the layout, so it can run several times a frame for hit tests as well as
    // for drawing. The banner is added first and therefore lies beneath whatever the panel adds.
    l.kind = front();
    // The local network lays its standard banner at the bottom centre, between the stick's
    // corner and the level's buttons and under the timer's row, whichever edge was asked for;
    // a full-screen advertisement covers it.
    if (parts_.ads && parts_.ads->banner().visible && l.kind != Kind::Interstitial &&
        l.kind != Kind::Rewarded) {
        const Rect strip{(kWidth - 320.0f) * 0.5f, kHeight - 50.0f, 320.0f, 50.0f};
        const Product& p = product_for("banner");
        l.fill(strip, {0.97f, 0.97f, 0.90f, 1.0f});
        l.text({strip.x + 6, strip.y + 3, 30, 16}, "Ad", 12.0f, kMuted);
        l.text({strip.x + 20, strip.y + 6, strip.width - 24, 40}, p.name, 18.0f, kInk, true);
    }
    switch (l.kind) {
        case Kind::Interstitial:
        case Kind::Rewarded:
            lay_out_ad(l);
            break;
        case Kind::LinkSheet:
        case Kind::ShareSheet:
            lay_out_sheet(l, l.kind);
            break;
        case Kind::RateUs:
            lay_out_rate_us(l);
            break;
        case Kind::SignIn:
            lay_out_sign_in(l);
            break;
        case Kind::Leaderboards:
            lay_out_leaderboards(l);
            break;
        case Kind::Achievements:
            lay_out_achievements(l);
            break;
        case Kind::None:
            break;
    }
    // Waits for the screen to be free, so a greeting does not cover a panel; if its time runs out
    // first, it is not seen.
    if (!greeting_.empty() && l.kind == Kind::None) {
        const Rect toast{(kWidth - 420.0f) * 0.5f, 70.0f, 420.0f, 56.0f};
        l.fill(toast, {0.15f, 0.15f, 0.17f, 0.92f});
        l.text(toast, greeting_, 22.0f, kWhite, true);
    }
}

void ServicePanels::lay_out_ad(Layout& l) const {
    const AdPanel& p = parts_.ads->panel();
    const Product& product = product_for(p.placement);
    // Set before any dialog() call so that the closing question lays its shade over the
    // advertisement instead of replacing the opaque backdrop.
    l.covers_screen = true;
    l.backdrop = {0.06f, 0.06f, 0.08f, 1.0f};
    const Rect card{240, 110, 800, 460};
    l.fill(card, product.colour);
    l.text({card.x, card.y + 120, card.width, 80}, product.name, 60.0f, kWhite, true);
    l.text({card.x, card.y + 220, card.width, 50}, product.line, 28.0f, kWhite, true);
    l.button("AdCard", {card.x + 300, card.y + 320, 200, 64}, "Learn more", {1, 1, 1, 0.25f},
             true, 24.0f);
    if (p.test_mode) {
        l.fill({24, 24, 120, 40}, kGold);
        l.text({24, 24, 120, 40}, "Test ad", 20.0f, kInk, true);
    }
    if (!p.placement.empty())
        l.text({24, kHeight - 40, 600, 24}, "Placement: " + p.placement, 16.0f, kMuted);

    if (p.kind == AdPanelKind::Interstitial) {
        // Until the panel may be closed the button is disabled and carries the countdown: 2.1
        // seconds left reads "Close in 3".
        const bool ready = p.closable();
        l.button("AdClose", {kWidth - 184, 24, 160, 56},
                 ready ? "Close" : "Close in " + whole_seconds(p.remaining), kAccent, ready);
        return;
    }
    // Rewarded video: the countdown, the progress bar and the skip or close button.
    l.text({card.x, card.y + 24, card.width, 40}, "Sponsored video", 24.0f, kWhite, true);
    // The share already played: 12 of 30 seconds remaining gives 0.6, a bar 480 of 800 units wide.
    // A length of zero counts as finished, which avoids dividing by zero, and the clamp below
    // keeps the bar inside its track.
    const double done = p.length > 0 ? 1.0 - p.remaining / p.length : 1.0;
    const Rect bar{240, 600, 800, 14};
    l.fill(bar, {1, 1, 1, 0.2f});
    l.fill({bar.x, bar.y, bar.width * static_cast<float>(std::clamp(done, 0.0, 1.0)), bar.height},
           kGold);
    l.text({240, 624, 800, 30},
           p.completed ? "Reward earned" : "Reward in " + whole_seconds(p.remaining) + " s",
           22.0f, kWhite, true);
    // Unlike the interstitial's button this one is enabled from the start; only the label depends
    // on the reward.
    l.button("AdClose", {kWidth - 184, 24, 160, 56}, p.completed ? "Close" : "Skip", kAccent);
    // Added last so the question is drawn over the video and its buttons are found first in the
    // hit test.
    if (p.confirming_close) {
        const Rect card2 = l.dialog(640, 260, "Close the video?");
        l.text({card2.x + 30, card2.y + 84, card2.width - 60, 40},
               "You will lose the reward.", 24.0f, kMuted);
        l.button("AdSkipNo", {card2.x + card2.width - 380, card2.y + 170, 170, 60}, "No",
                 kAccent);
        // Only looks muted: the colour is darkened to about 0.44 grey, but the button is enabled,
        // and "No" gets the accent colour.
        l.button("AdSkipYes", {card2.x + card2.width - 190, card2.y + 170, 160, 60}, "Yes",
                 kDisabled * Vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }
}

// Chooses between three dialogs: a link to copy, a picture that failed to save with its error
// text, and a saved picture with its path. Each has a SheetClose button, so one branch in
// activate() closes them all.
void ServicePanels::lay_out_sheet(Layout& l, Kind kind) const {
    const DeviceSheet& s = parts_.device->sheet();
    if (kind == Kind::LinkSheet) {
        const Rect c = l.dialog(760, 280, "Open this address in a browser");
        l.text({c.x + 30, c.y + 90, c.width - 60, 80}, s.link, 22.0f, kAccent);
        l.button("LinkCopy", {c.x + c.width - 400, c.y + 190, 180, 60}, "Copy", kAccent);
        l.button("SheetClose", {c.x + c.width - 200, c.y + 190, 170, 60}, "Close", kMuted);
        return;
    }
    if (!s.picture.saved) {
        const Rect c = l.dialog(760, 320, s.title.empty() ? "Share" : s.title);
        l.text({c.x + 30, c.y + 90, c.width - 60, 100},
               "The picture could not be saved: " + s.picture.error, 22.0f, kInk);
        l.button("SheetClose", {c.x + c.width - 200, c.y + 230, 170, 60}, "Close", kMuted);
        return;
    }
    // The picture on the left, framed; where it went on the right.
    const Rect c = l.dialog(900, 420, s.title.empty() ? "Share" : s.title);
    const Rect frame{c.x + 30, c.y + 84, 400, 225};
    l.fill(frame, {0.20f, 0.20f, 0.22f, 1.0f});
    // The thumbnail may be null; the dark frame drawn before it then stays as an empty
    // placeholder.
    if (s.thumbnail) l.picture(frame, s.thumbnail);
    l.text({c.x + 460, c.y + 90, c.width - 490, 30}, "The picture was saved to", 22.0f, kMuted);
    l.text({c.x + 460, c.y + 124, c.width - 490, 150}, s.picture.path, 20.0f, kInk);
    l.button("ShareOpenFolder", {c.x + c.width - 460, c.y + 330, 240, 60}, "Open folder",
             kAccent);
    l.button("SheetClose", {c.x + c.width - 200, c.y + 330, 170, 60}, "Close", kMuted);
}

void ServicePanels::lay_out_rate_us(Layout& l) const {
    const Rect c = l.dialog(640, 360, "Enjoying the game?");
    l.text({c.x + 30, c.y + 80, c.width - 60, 40}, "Rate it in the store.", 24.0f, kMuted);
    // Stars are 76 wide and start 94 apart, leaving gaps of 18. The first begins at x = 415 and
    // the fifth ends at 867, which centres the row in the card to within a unit. Stars up to
    // stars_ are gold, yet all five stay enabled so the choice can go up or down.
    for (int i = 1; i <= 5; ++i)
        l.button("RateStar" + std::to_string(i), {c.x + 95 + (i - 1) * 94.0f, c.y + 140, 76, 76},
                 "\u2605", i <= stars_ ? kGold : kDisabled, true, 44.0f);
    l.button("RateUsNever", {c.x + 30, c.y + 270, 200, 60}, "Never", kMuted, true, 22.0f);
    l.button("RateUsLater", {c.x + c.width - 370, c.y + 270, 160, 60}, "Later", kMuted);
    l.button("RateUsRate", {c.x + c.width - 190, c.y + 270, 160, 60}, "Rate", kAccent);
}

void ServicePanels::lay_out_sign_in(Layout& l) const {
    // A known player is only asked to continue; the name field appears when there is no name. This
    // is the same condition as in wants_text(), so typing works exactly when the field is visible.
    const std::string known = parts_.game_services->player_name();
    const Rect c = l.dialog(640, 320, "Sign in to game services");
    if (known.empty()) {
        l.text({c.x + 30, c.y + 80, c.width - 60, 30}, "Player name", 20.0f, kMuted);
        l.fill({c.x + 30, c.y + 114, c.width - 60, 60}, kWhite);
        l.fill({c.x + 30, c.y + 172, c.width - 60, 2}, kAccent);
        l.text({c.x + 44, c.y + 128, c.width - 88, 40}, name_field_ + "|", 26.0f, kInk);
    } else {
        l.text({c.x + 30, c.y + 100, c.width - 60, 60}, "Continue as " + known + "?", 26.0f,
               kInk);
    }
    // A name made only of spaces does not count. Disabling the button is what enforces this, since
    // activate() refuses disabled buttons.
    const bool can = !known.empty() || name_field_.find_first_not_of(' ') != std::string::npos;
    l.button("SignInCancel", {c.x + c.width - 400, c.y + 230, 180, 60}, "Cancel", kMuted);
    l.button("SignIn", {c.x + c.width - 200, c.y + 230, 170, 60}, "Sign in", kAccent, can);
}

void ServicePanels::lay_out_leaderboards(Layout& l) const {
    GameServices& gs = *parts_.game_services;
    l.covers_screen = true;
    l.backdrop = {0.93f, 0.94f, 0.96f, 1.0f};
    l.text({60, 34, 900, 50}, "Leaderboards", 40.0f, kInk);
    l.button("ScreenClose", {kWidth - 200, 30, 160, 56}, "Close", kAccent);
    // The game's boards first, in its order, then any other the database holds.
    std::vector<std::string> boards;
    // This order decides which boards are seen when not all of them fit.
    for (const auto& [id, title] : gs.described_leaderboards()) boards.push_back(id);
    for (const LeaderboardEntry& e : gs.leaderboards())
        if (std::find(boards.begin(), boards.end(), e.leaderboard) == boards.end())
            boards.push_back(e.leaderboard);
    constexpr float kRow = 34.0f;
    constexpr size_t kMostRows = 5;
    float y = 110;
    if (boards.empty()) l.text({60, y, 1100, 40}, "No scores yet.", 26.0f, kMuted);
    for (const std::string& id : boards) {
        const std::vector<ProfileScore> rows = gs.board(id);
        const size_t shown = std::min(rows.size(), kMostRows);
        // 96 covers the title, the column heads and the bottom margin, so three rows make 198.
        // Rows begin 86 below the top, and the third ends at 188, inside the card.
        const float height = rows.empty() ? 110.0f : 96.0f + kRow * static_cast<float>(shown);
        // Stops at the first board that would pass y = 700; later ones are not tried even if they
        // are shorter. Two boards of five rows, 266 high each, fit from y = 110 and end at 658.
        if (y + height > kHeight - 20) break;
        l.fill({60, y, kWidth - 120, height}, kWhite);
        l.text({84, y + 12, 900, 36}, gs.leaderboard_title(id), 28.0f, kInk);
        if (rows.empty()) {
            l.text({84, y + 60, 900, 36}, "No score yet.", 24.0f, kMuted);
            y += height + 16;
            continue;
        }
        l.text({84, y + 56, 140, 30}, "Rank", 18.0f, kMuted);
        l.text({224, y + 56, 500, 30}, "Player", 18.0f, kMuted);
        l.text({760, y + 56, 200, 30}, "Score", 18.0f, kMuted);
        l.text({960, y + 56, 220, 30}, "Date", 18.0f, kMuted);
        for (size_t i = 0; i < shown; ++i) {
            const ProfileScore& r = rows[i];
            const float ry = y + 86 + kRow * static_cast<float>(i);
            // Added before the row's texts so that it lies behind them.
            if (r.current) l.fill({72, ry - 2, kWidth - 144, kRow - 2}, {0.88f, 0.93f, 1.0f, 1});
            const std::string name = r.profile.empty() ? "Player" : r.profile;
            // The rank is the position in the list, so it is only as right as the order board()
            // returns.
            l.text({84, ry, 140, 30}, std::to_string(i + 1), 24.0f, kInk);
            l.text({224, ry, 500, 30}, r.current ? name + " (you)" : name, 24.0f, kInk);
            l.text({760, ry, 200, 30}, std::to_string(r.best), 24.0f, kAccent);
            l.text({960, ry, 220, 30}, day_of(r.reported_at), 20.0f, kMuted);
        }
        y += height + 16;
    }
}

void ServicePanels::lay_out_achievements(Layout& l) const {
    GameServices& gs = *parts_.game_services;
    l.covers_screen = true;
    l.backdrop = {0.93f, 0.94f, 0.96f, 1.0f};
    l.text({60, 34, 900, 50}, "Achievements", 40.0f, kInk);
    l.button("ScreenClose", {kWidth - 200, 30, 160, 56}, "Close", kAccent);
    // entry is empty for an achievement the game describes but the service has no record of; such
    // a row shows as locked.
    struct Row {
        std::string name, description;
        std::optional<AchievementEntry> entry;
    };
    std::vector<Row> rows;
    for (const GameServices::AchievementInfo& info : gs.described_achievements())
        rows.push_back({info.name, info.description, gs.achievement(info.id)});
    // Adds records that match no described achievement, with their id as the name, so the list
    // also shows those the game does not describe.
    for (const AchievementEntry& e : gs.achievements()) {
        const auto& described = gs.described_achievements();
        if (std::none_of(described.begin(), described.end(),
                         [&](const auto& d) { return d.id == e.achievement; }))
            rows.push_back({e.achievement, std::string(), e});
    }
    if (rows.empty()) l.text({60, 120, 1100, 40}, "No achievements yet.", 26.0f, kMuted);
    int unlocked = 0;
    // Counts all rows, including those past the sixteen that fit on the screen.
    for (const Row& r : rows) unlocked += r.entry && r.entry->unlocked() ? 1 : 0;
    if (!rows.empty())
        l.text({60, 88, 900, 30},
               std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked",
               20.0f, kMuted);
    // Two columns of rows.
    const size_t per_column = 8;
    // Fills the left column, then the right, and leaves out anything past sixteen. Row 10 goes to
    // the right column at position 2, y = 272. The eighth position ends at y = 696, just inside
    // the screen.
    for (size_t i = 0; i < rows.size() && i < per_column * 2; ++i) {
        const Row& r = rows[i];
        const float x = i < per_column ? 60.0f : 660.0f;
        const float y = 128.0f + static_cast<float>(i % per_column) * 72.0f;
        const bool done = r.entry && r.entry->unlocked();
        l.fill({x, y, 560, 64}, done ? kWhite : Vec4(0.86f, 0.87f, 0.89f, 1.0f));
        l.fill({x, y, 8, 64}, done ? kGold : kDisabled);
        l.text({x + 22, y + 6, 360, 30}, r.name, 22.0f, done ? kInk : kMuted);
        l.text({x + 22, y + 36, 360, 24}, r.description, 15.0f, kMuted);
        // Partial progress is cut to a whole number, so 49.9 reads "Locked, 49%", and a record
        // with no progress reads plain "Locked".
        std::string state = "Locked";
        if (done)
            state = "Unlocked " + day_of(r.entry->unlocked_at);
        else if (r.entry && r.entry->progress > 0)
            state = "Locked, " + std::to_string(static_cast<int>(r.entry->progress)) + "%";
        l.text({x + 380, y + 20, 170, 30}, state, 16.0f, done ? kAccent : kMuted);
    }
}

// --- Drawing -------------------------------------------------------------------------------------

float ServicePanels::scale() const {
    // Takes the smaller ratio so the whole virtual screen fits: 1920 x 1200 gives min(1.5, 1.67) =
    // 1.5. Sizes below 1 count as 1, which keeps the scale above zero for the divisions in draw().
    const float w = static_cast<float>(std::max(1, engine_.screen_width));
    const float h = static_cast<float>(std::max(1, engine_.screen_height));
    return std::min(w / kWidth, h / kHeight);
}

Vec2 ServicePanels::origin() const {
    // Splits the space left over evenly on both sides: at 1920 x 1200 the scaled height is 1080,
    // so y starts at 60 and x at 0.
    const float s = scale();
    return {(static_cast<float>(engine_.screen_width) - kWidth * s) * 0.5f,
            (static_cast<float>(engine_.screen_height) - kHeight * s) * 0.5f};
}

// Must apply the same scale and offset as the base matrix in draw(), or taps would miss the drawn
// buttons.
Rect ServicePanels::to_screen(const Rect& r) const {
    const float s = scale();
    const Vec2 o = origin();
    return {o.x + r.x * s, o.y + r.y * s, r.width * s, r.height * s};
}

void ServicePanels::draw(const Layout& l) {
    // The matrix and colour belong to the shared interface, so they are saved here and put back at
    // the end for whoever draws next.
    const Mat4 saved_matrix = gui_.matrix();
    const Vec4 saved_colour = gui_.color();
    const Rect screen{0, 0, static_cast<float>(engine_.screen_width),
                      static_cast<float>(engine_.screen_height)};
    if (l.backdrop.w > 0.0f) {
        // Drawn in window pixels without the virtual scale, so it also covers the bars beside or
        // above the 1280 x 720 area.
        gui_.set_matrix(Mat4(1.0f));
        gui_.set_color(l.backdrop);
        gui_.draw_texture(screen, "");
    }
    const float s = scale();
    const Vec2 o = origin();
    // glm applies the last factor first, so a point is scaled and then moved by the origin, as in
    // to_screen().
    const Mat4 base = glm::scale(glm::translate(Mat4(1.0f), Vec3(o.x, o.y, 0.0f)), Vec3(s, s, 1));
    auto text = [&](const Rect& r, const std::string& t, float size, const Vec4& c, bool centred) {
        // The interface draws text at one height, so other sizes come from scaling the matrix. The
        // box is divided by the same factor to keep its size: at size 28 the factor is 2, and a
        // box 500 wide is passed as 250.
        const float k = size / kBaseText;
        gui_.set_matrix(glm::scale(glm::translate(base, Vec3(r.x, r.y, 0.0f)), Vec3(k, k, 1)));
        gui_.set_color(c);
        gui_.label({0, 0, r.width / k, r.height / k}, t, centred ? "centred" : "");
    };
    for (const Layout::Element& e : l.elements) {
        switch (e.type) {
            case Layout::Type::Fill:
                gui_.set_matrix(base);
                gui_.set_color(e.colour);
                gui_.draw_texture(e.rect, "");
                break;
            case Layout::Type::Text:
                text(e.rect, e.text, e.size, e.colour, e.centred);
                break;
            case Layout::Type::Picture:
                gui_.set_matrix(base);
                gui_.set_color(e.colour);
                gui_.draw_pixels(e.rect, e.pixels);
                break;
            case Layout::Type::Button:
                gui_.set_matrix(base);
                gui_.set_color(e.colour);
                gui_.draw_texture(e.rect, "");
                // The label goes on after its background and is always centred, in a duller white
                // when the button is disabled.
                text(e.rect, e.text, e.size, e.enabled ? kWhite : Vec4(0.92f, 0.92f, 0.92f, 1),
                     true);
                break;
        }
    }
    gui_.set_matrix(saved_matrix);
    gui_.set_color(saved_colour);
}

}  // namespace kvx
