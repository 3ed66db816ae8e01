#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kvx {

class Engine;
class ImmediateGui;
class LocalAdService;
class GameServices;
class LocalRateUsDialog;
class Device;

// The panels the local services put over the game, the way a phone's ad, sign-in, store and
// share screens come over an app: the advertisement (interstitial or rewarded video, with the
// "close the video?" question), the game-services sign-in dialog, leaderboard and achievement
// screens, the rate-us dialog, the share chooser and the address of a link no browser opened.
// Each one is modal: while it is up the game reads no input (Input::set_held_by_service), and a
// full-screen advertisement also stops game time and sends application_pause(true), with
// application_pause(false) once it is gone. The panels read the player's touches and back key
// themselves, draw with the immediate-mode interface over everything the game drew, and answer
// the services exactly as the scenario runner's commands do. Texts are plain English.
//
// Each frame: begin_frame() before the engine's frame, end_frame() after it.
class ServicePanels {
public:
    enum class Kind {
        None,
        Interstitial,
        Rewarded,
        LinkSheet,
        ShareSheet,
        RateUs,
        SignIn,
        Leaderboards,
        Achievements,
    };
    static const char* kind_name(Kind kind);

    struct Parts {
        LocalAdService* ads = nullptr;
        GameServices* game_services = nullptr;
        LocalRateUsDialog* rate_us = nullptr;
        Device* device = nullptr;
    };
    // A button as laid out now: `rect` in screen pixels, origin top-left.
    struct ButtonView {
        std::string name;
        std::string text;
        Rect rect;
        bool enabled = true;
    };

    ServicePanels(Engine& engine, ImmediateGui& gui, Parts parts);

    // The panel in front (advertisements over dialogs over screens), None when the game has the
    // screen.
    Kind front() const;
    bool modal() const { return front() != Kind::None; }
    bool full_screen_ad() const;

    // Holds the game's input and time for the panel in front, and sends application_pause when a
    // full-screen advertisement came or went since the last call.
    void begin_frame();
    // The player's answers (touches, back key), the greeting after a sign-in, then the drawing.
    void end_frame();

    // The buttons of the panel in front, as the player sees them.
    std::vector<ButtonView> buttons() const;
    // Where a finger lands to hit the named button, in screen pixels with the origin bottom-left
    // (the touch space); nullopt when the panel in front has no such button.
    std::optional<Vec2> button_point(std::string_view name) const;
    // Acts as a tap on the named button of the panel in front; false when there is none or it is
    // not enabled now.
    bool activate(std::string_view name);

    // The local profile name the sign-in dialog offers the first time (the system user's name).
    const std::string& name_field() const { return name_field_; }
    void set_name_field(std::string name) { name_field_ = std::move(name); }
    // Typing into the name field while the first sign-in dialog shows; false at other times.
    bool wants_text() const;
    void type_text(std::string_view utf8);
    void erase_last_character();

    // The greeting after a sign-in, while it shows.
    const std::string& greeting() const { return greeting_; }

private:
    struct Press {
        int touch;
        std::string button;
    };
    struct Layout;
    void lay_out(Layout& l) const;
    void lay_out_ad(Layout& l) const;
    void lay_out_sheet(Layout& l, Kind kind) const;
    void lay_out_rate_us(Layout& l) const;
    void lay_out_sign_in(Layout& l) const;
    void lay_out_leaderboards(Layout& l) const;
    void lay_out_achievements(Layout& l) const;
    void draw(const Layout& l);
    void press_back(Kind kind);
    void follow_touches();
    void sync_pause();
    // Virtual 1280 x 720 units to screen pixels (top-left origin), letterboxed.
    float scale() const;
    Vec2 origin() const;
    Rect to_screen(const Rect& r) const;

    Engine& engine_;
    ImmediateGui& gui_;
    Parts parts_;
    bool paused_ = false;
    std::vector<Press> presses_;
    std::string name_field_;
    int stars_ = 5;
    uint64_t greeted_ = 0;
    std::string greeting_;
    double greeting_until_ = 0.0;
};

}  // namespace kvx
