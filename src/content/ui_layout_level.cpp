#include "content/ui_layout_level.h"

#include "content/exit_celebration.h"
#include "content/ui_feedback.h"

#include <string>

#include "platform/core/engine.h"

namespace content {

namespace {

using A = UiAnchor;
using namespace ui_colours;

void hud(UiLayout& l) {
    l.push_back(
        ui_at("DisplayTimerPoints", A::Top, 0, -20, 240, 90).img("ui_pill").font(54, White));
    l.push_back(ui_at("DisplayTimerPoints_Icon", A::Left, 10, 0, 64, 64)
                    .img("ui_icon_points")
                    .under("DisplayTimerPoints"));
    // Points falling: red chevrons at the pill's right end, shown for a moment when the count
    // starts and at half the points.
    l.push_back(ui_at("arrowsDownEffect", A::Top, 160, -35, 60, 60).img("ui_arrows_down"));
    l.push_back(ui_fill("onscreenGui"));
    l.push_back(ui_fill("jostickObj"));
    // The stick floats: a finger may land anywhere in this corner.
    // Kept clear of the panels' buttons (it takes every finger that lands in it).
    l.push_back(ui_at("Movement", A::BottomLeft, 20, 20, 300, 300));
    l.push_back(ui_at("Button_Pause", A::TopLeft, 24, -24, 100, 100).img("ui_icon_pause"));
    l.push_back(ui_at("Button_Jump", A::BottomRight, -30, 40, 150, 150).img("ui_icon_jump"));
    l.push_back(ui_at("Button_Turn180", A::BottomRight, -200, 40, 130, 130).img("ui_icon_turn"));
    l.push_back(ui_fill("onscreenGuiMap"));
    l.push_back(ui_at("Button_Map", A::BottomRight, -40, 220, 120, 120).img("ui_icon_map"));
}

void pause_and_zero(UiLayout& l) {
    modal_window(l, "exit_gui", 680, 560, "pause_title");
    // Buttons 320 wide and the toggles up top: on a 4:3 screen nothing reaches the stick's corner.
    // Each switch with its label beside it, clear of the knob at either end.
    l.push_back(ui_at("Sounds_Settings_Label", A::Centre, -245, 140, 160, 80)
                    .label("settings_sound", 26, Ink)
                    .under("exit_gui"));
    l.push_back(ui_at("Sounds_Settings", A::Centre, -95, 140, 130, 80).img("ui_toggle"));
    l.push_back(ui_at("Quality_Settings_Label", A::Centre, 75, 140, 190, 80)
                    .label("settings_quality", 26, Ink)
                    .under("exit_gui"));
    l.push_back(ui_at("Quality_Settings", A::Centre, 238, 140, 130, 80).img("ui_toggle"));
    l.push_back(
        big_button("Button_Pause_Resume", 0, 30, 320, 100, "ui_button_green", "pause_resume"));
    l.push_back(
        big_button("Button_Pause_Restart", 0, -80, 320, 100, "ui_button_orange", "pause_restart"));
    l.push_back(big_button("Button_Pause_Menu", 0, -190, 320, 100, "ui_button_blue", "pause_menu"));

    modal_window(l, "gui_zeropoints", 640, 480, "zero_title");
    l.push_back(ui_at("ZeroPoints_Message", A::Centre, 0, 70, 540, 70)
                    .label("zero_message", 28, Ink)
                    .under("gui_zeropoints"));
    l.push_back(big_button("Button_ZeroPoints_Continue", 0, -40, 320, 100, "ui_button_video",
                           "zero_continue", 32));
    l.push_back(
        big_button("Button_ZeroPoints_Menu", 0, -150, 300, 90, "ui_button_blue", "zero_menu"));
}

void end_panel(UiLayout& l) {
    modal_window(l, "Popup_EndLab", 760, 600, "end_title");
    // The slots' picture keeps its 3:1 shape, so each star sits on its outline: the slots'
    // centres are a sixth of the width apart from the middle, a little below half height.
    l.push_back(ui_at("Popup_EndLab_StarSlots", A::Centre, 0, 135, 360, 120).img("ui_stars_slots"));
    l.push_back(ui_at("starLeft", A::Centre, -120, 132, 104, 104).img("ui_star"));
    l.push_back(ui_at("starMiddle", A::Centre, 0, 132, 104, 104).img("ui_star"));
    l.push_back(ui_at("starRight", A::Centre, 120, 132, 104, 104).img("ui_star"));
    struct Row {
        const char* label_name;
        const char* label;
        const char* value;
        float y;
    };
    for (const Row& r : {Row{"EndLab_LevelLabel", "end_level", "numberLvl", 50},
                         Row{"EndLab_PointsLabel", "end_points", "timeEndLab", 0},
                         Row{"EndLab_TotalLabel", "end_total_points", "sumPoints", -50},
                         Row{"EndLab_EarnedLabel", "end_earned", "earnedCoinsText", -100}}) {
        l.push_back(ui_at(r.label_name, A::Centre, -130, r.y, 320, 46)
                        .label(r.label, 30, Ink)
                        .aligned(kvx::Text::Align::Right)
                        .under("Popup_EndLab"));
        l.push_back(ui_at(r.value, A::Centre, 150, r.y, 200, 46)
                        .font(34, Ink)
                        .aligned(kvx::Text::Align::Left));
    }
    l.push_back(big_button("Button_EndLevel_Restart", -230, -210, 200, 100, "ui_button_orange",
                           "end_restart", 30));
    l.push_back(
        big_button("Button_EndLevel_Menu", 0, -210, 200, 100, "ui_button_blue", "end_menu", 30));
    l.push_back(big_button("Button_EndLevel_NextLevel", 230, -210, 200, 100, "ui_button_green",
                           "end_next", 30));
}

void gold_popup(UiLayout& l) {
    modal_window(l, "popup_1000gold", 560, 380, "gold_title");
    l.push_back(ui_at("popup_1000gold_Text", A::Centre, 40, 20, 300, 100).font(80, Gold));
    l.push_back(ui_at("popup_1000gold_Coin", A::Centre, -140, 20, 80, 80)
                    .img("ui_icon_coin")
                    .under("popup_1000gold"));
    l.push_back(
        big_button("Button_1000gold_Close", 0, -120, 300, 90, "ui_button_green", "gold_collect"));
}

}  // namespace

UiLayout level_layout() {
    UiLayout l;
    l.push_back(ui_fill("Canvas"));
    append_shared_layout(l);
    hud(l);
    pause_and_zero(l);
    end_panel(l);
    gold_popup(l);
    return l;
}

void apply_level_layout(kvx::Engine& engine) {
    if (kvx::Object* root = engine.find_object("Canvas")) setup_interface_canvas(*root);
    apply_ui_layout(engine, level_layout());
    add_interface_feedback(engine);
    add_exit_celebration(engine);
    // The level's own hints and captions are made before this; the panels that stop the game
    // are drawn over them.
    // The no-internet panel answers a button of these, so it comes in front of them; the loading
    // screen covers everything.
    for (const char* panel : {"exit_gui", "gui_zeropoints", "Popup_EndLab", "popup_1000gold",
                              "GUI_Menu_NoInternet", "LoadingScreen"})
        if (kvx::Object* o = engine.find_object(panel)) o->set_as_last_sibling();
}

}  // namespace content
