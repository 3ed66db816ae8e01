// Builders of the interface pieces that the menu and every level share.
#include "content/scene_builders.h"
#include "content/ui_layout.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/GUI_Controller.h"

namespace content {

// A null parent puts the object at the top of the scene, as build_main_camera does.
kvx::Object& make_object(kvx::Engine& engine, std::string name, kvx::Object* parent) {
    return engine.create_object(std::move(name), parent);
}

kvx::Text& make_text(kvx::Engine& engine, std::string name, kvx::Object* parent, std::string text) {
    kvx::Text& t = make_object(engine, std::move(name), parent).add<kvx::Text>();
    t.text = std::move(text);
    return t;
}

// The button comes back with no click bound, so one whose name is absent from the scene's list
// does nothing when pressed.
kvx::Button& make_button(kvx::Engine& engine, std::string name, kvx::Object* parent) {
    return make_object(engine, std::move(name), parent).add<kvx::Button>();
}

// Each counter shows "0" until the hub, which gets a ref to every text, writes a real value.
void build_counters(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& bar = make_object(engine, "Counters", &canvas);
    hub.DisplayCounter = engine.ref(make_text(engine, "DisplayCounter", &bar, "0"));
    hub.DisplayCounterFlowers = engine.ref(make_text(engine, "DisplayCounterFlowers", &bar, "0"));
    hub.DisplayCounterMushrooms =
        engine.ref(make_text(engine, "DisplayCounterMushrooms", &bar, "0"));
}

// Sound on and high quality until the stored choices are applied on the hub's first frame.
void build_settings_toggles(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& parent) {
    kvx::Toggle& sound = make_object(engine, "Sounds_Settings", &parent).add<kvx::Toggle>();
    // Set without notifying, so that building the scene does not count as a choice by the player.
    sound.set_without_notify(true);
    hub.Sounds_Settings = engine.ref(sound);
    kvx::Toggle& quality = make_object(engine, "Quality_Settings", &parent).add<kvx::Toggle>();
    // The starting value is set before the handler is added, and quietly, so the hub gets no
    // report of it.
    quality.set_without_notify(true);
    hub.Quality_Settings = engine.ref(quality);
    // The switch reports the player's choice too (only the settings menu's reaches analytics).
    quality.add_handler([self = engine.ref(hub)](bool on) {
        // The handler holds a ref and not the hub itself: if the hub is gone by the time the
        // switch changes, the report is dropped.
        if (GUI_Controller* h = self.get()) h->GA_Quality_Settings_Toggle(on);
    });
}

// Built hidden; the hub keeps the ref through which it can be shown. The close button's action
// comes from the scene's button list.
void build_no_internet_panel(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(engine, "GUI_Menu_NoInternet", &canvas);
    add_panel_backdrops(engine, panel);
    make_button(engine, "Button_NoInternet_Close", &panel);
    panel.set_active(false);
    hub.GUI_Menu_NoInternet = panel.ref();
}

void build_loading_screen(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& screen = make_object(engine, "LoadingScreen", &canvas);
    add_panel_backdrops(engine, screen, {"_BarBack"});
    kvx::Object& bar = make_object(engine, "LoadingScreen_ProgressBar", &screen);
    // Zero width is an empty bar. Progress shows by raising the x scale towards 1, while y and z
    // stay at full size.
    bar.set_local_scale({0.0f, 1.0f, 1.0f});
    hub.LoadingScreen_Text =
        engine.ref(make_text(engine, "LoadingScreen_Text", &screen, "loading_caption"));
    // Hidden once its children are in place. The hub holds separate refs to the screen, its text
    // and its bar, so it can reach them without a search by name.
    screen.set_active(false);
    hub.LoadingScreen = screen.ref();
    hub.LoadingScreen_ProgressBar = bar.ref();
}

// Leaves the camera at its default position and without a follow behaviour. A level can pass it to
// build_follow_camera, which reuses the kvx::Camera added here.
kvx::Object& build_main_camera(kvx::Engine& engine) {
    kvx::Object& camera = make_object(engine, "MainCamera", nullptr);
    camera.set_tag("MainCamera");
    camera.add<kvx::Camera>();
    return camera;
}

}  // namespace content
