// The menu scene (build index 0): the hub, the main menu and its panels, as a game starts.
#include <string>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "content/scene_builders.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "shell/GUI_Controller.h"

namespace content {
namespace {

void build_main_menu(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    // Play tints the open level buttons before it shows the level choice, so the panel is never
    // seen with a stale button. It is the only way to the panel in this scene; tints are never
    // undone, so running them at each visit only catches the levels opened since.
    kvx::Button& play = make_hub_button(e, "Button_Menu_Play", &canvas, hub, "LevelUnlockLogic");
    play.on_click(hub.object().ref(), "Open_LevelChoose_GUI");
    hub.Button_Menu_Play = play.object_ref();
    hub.Button_Menu_Characters =
        make_hub_button(e, "Button_Menu_Characters", &canvas, hub, "Open_Characters_GUI")
            .object_ref();
    hub.Button_Menu_Settings =
        make_hub_button(e, "Button_Menu_Settings", &canvas, hub, "Open_Settings_GUI").object_ref();
    hub.Menu_KVX3_Logo = make_object(e, "Menu_KVX3_Logo", &canvas).ref();
    hub.Menu_Owl_Animation = make_object(e, "Menu_Owl_Animation", &canvas).ref();
    // Signs in and shows the leaderboards once the game services are there.
    kvx::Object& gpgs = make_object(e, "GUI_Button_GPGS", &canvas);
    gpgs.add<kvx::Button>();
    hub.GUI_Button_GPGS = gpgs.ref();
}

// Characters, with the earn-coins and not-enough-currency panels that cover its contents.
void build_characters_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_Characters", &canvas);
    kvx::Object& childs = make_object(e, "GUI_Menu_CharactersChilds", &panel);
    make_hub_button(e, "Button_Characters_Back", &childs, hub, "Exit_Menu_GUI");
    hub.Button_EarnCoins =
        make_hub_button(e, "Button_EarnCoins", &panel, hub, "Open_EarnCoins_GUI").object_ref();

    kvx::Object& earn = make_object(e, "GUI_Menu_EarnCoins", &panel);
    hub.TimerAds = e.ref(make_text(e, "TimerAds", &earn, "Free coins"));
    make_hub_button(e, "Button_EarnCoins_Close", &earn, hub, "Exit_EarnCoins_GUI");
    earn.set_active(false);

    kvx::Object& lack = make_object(e, "GUI_Menu_LackCoins", &panel);
    make_hub_button(e, "Button_LackCoins_Close", &lack, hub, "Exit_LackCoins_GUI");
    // Shows the earn-coins panel itself; the operation only hides this one and sets the state.
    kvx::Button& to_earn = make_object(e, "Button_LackCoins_GoToEarn", &lack).add<kvx::Button>();
    const kvx::Ref<GUI_Controller> hub_ref = e.ref(hub);
    to_earn.on_click([hub_ref] {
        if (GUI_Controller* h = hub_ref.get()) {
            if (kvx::Object* o = h->GUI_Menu_EarnCoins.get()) o->set_active(true);
            if (kvx::Object* o = h->Button_EarnCoins.get()) o->set_active(false);
        }
    });
    to_earn.on_click(hub.object().ref(), "Exit_LackCoins_GoToEarn_GUI");
    lack.set_active(false);

    panel.set_active(false);
    hub.GUI_Menu_Characters = panel.ref();
    hub.GUI_Menu_CharactersChilds = childs.ref();
    hub.GUI_Menu_EarnCoins = earn.ref();
    hub.GUI_Menu_LackCoins = lack.ref();
}

// Locked buttons look dimmed. The first level of a season is always open, so its button has the
// open tint from the start; the other buttons get it from LevelUnlockLogic.
constexpr kvx::Vec4 kLockedColour{0.5f, 0.5f, 0.5f, 1.0f};
constexpr kvx::Vec4 kOpenColour{1.0f, 0.0f, 0.18f, 1.0f};

// "Level3_button" in the first season, "Level3_S02_button" in the others.
std::string level_button_operation(int n, int s) {
    const std::string level = "Level" + std::to_string(n);
    return s == 1 ? level + "_button" : level + "_S0" + std::to_string(s) + "_button";
}

void show_only(const std::vector<kvx::Ref<kvx::Object>>& pages, size_t shown) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (kvx::Object* p = pages[i].get()) p->set_active(i == shown);
}

// A page button: shows page `to` and hides the others.
kvx::Button& add_page_button(kvx::Engine& e, std::string name, kvx::Object& page,
                             const std::vector<kvx::Ref<kvx::Object>>& pages, size_t to) {
    kvx::Button& b = make_object(e, std::move(name), &page).add<kvx::Button>();
    b.on_click([pages, to] { show_only(pages, to); });
    return b;
}

// Four season pages of eight level buttons, one page showing at a time.
void build_level_choice_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_LevelChoose", &canvas);
    make_hub_button(e, "Button_LevelChoose_Back", &panel, hub, "Exit_Menu_GUI_LevelChoose");
    std::vector<kvx::Ref<kvx::Object>> pages;
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        kvx::Object& page = make_object(e, "LevelChoose_Season" + std::to_string(s), &panel);
        pages.push_back(page.ref());
        for (int n = 1; n <= progress::LevelsPerSeason; ++n) {
            const std::string name = "button_level_" + std::to_string(n) + "s0" + std::to_string(s);
            kvx::Button& button =
                n == 1 ? make_hub_button(e, name, &page, hub, "Load_ID_Level",
                                         progress::level_id_of(n, s))
                       : make_hub_button(e, name, &page, hub, level_button_operation(n, s));
            kvx::Image& image = button.object().add<kvx::Image>();
            image.color = n == 1 ? kOpenColour : kLockedColour;
            hub.*GUI_Controller::LevelButtonImage(n, s) = e.ref(image);
        }
    }
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        kvx::Object& page = *pages[static_cast<size_t>(s - 1)].get();
        const std::string season = "Button_Season" + std::to_string(s);
        if (s > 1)
            add_page_button(e, season + "_Previous", page, pages, static_cast<size_t>(s - 2));
        if (s < progress::SeasonCount) {
            kvx::Button& next =
                add_page_button(e, season + "_Next", page, pages, static_cast<size_t>(s));
            next.on_click(hub.object().ref(), "GA_LC_S0" + std::to_string(s + 1));
        }
    }
    show_only(pages, 0);
    // Each visit starts on the first season, as the panel's analytics event says.
    if (kvx::Object* play = hub.Button_Menu_Play.get())
        if (kvx::Button* b = play->get<kvx::Button>())
            b->on_click([pages] { show_only(pages, 0); });
    panel.set_active(false);
    hub.GUI_Menu_LevelChoose = panel.ref();
}

// The prize for finishing every level, offered when the menu starts; the main menu hides behind it.
void build_congratulations_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Congratulations", &canvas);
    make_text(e, "Congratulations_Text", &panel, "+1000");
    make_hub_button(e, "Button_Congratulations_Collect", &panel, hub, "Exit_Congratulations");
    panel.set_active(false);
    hub.GUI_Congratulations = panel.ref();
}

// A settings button that opens a popup: the operation plays the click and sets the state, the
// button swaps the settings panel for the popup.
void add_popup_button(kvx::Engine& e, GUI_Controller& hub, kvx::Object& settings, std::string name,
                      std::string operation, std::vector<kvx::Object*> popup) {
    kvx::Button& b = make_hub_button(e, std::move(name), &settings, hub, std::move(operation));
    std::vector<kvx::Ref<kvx::Object>> show;
    for (kvx::Object* o : popup) show.push_back(o->ref());
    const kvx::Ref<kvx::Object> hide = settings.ref();
    b.on_click([show, hide] {
        for (const auto& o : show)
            if (kvx::Object* p = o.get()) p->set_active(true);
        if (kvx::Object* p = hide.get()) p->set_active(false);
    });
}

// Settings with its popups; the popups sit beside the settings panel, which they replace.
void build_settings_panels(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& settings = make_object(e, "GUI_Menu_Settings", &canvas);
    make_hub_button(e, "Button_Settings_Back", &settings, hub, "Exit_Menu_GUI");
    build_settings_toggles(e, hub, settings);
    hub.gpgs_button1 = make_object(e, "gpgs_button1", &settings).ref();
    hub.gpgs_button2 = make_object(e, "gpgs_button2", &settings).ref();
    hub.gpgs_button3 = make_object(e, "gpgs_button3", &settings).ref();

    kvx::Object& pp = make_object(e, "GUI_Menu_Settings_PP", &canvas);
    make_hub_button(e, "Button_PP_Close", &pp, hub, "Exit_PopupPP_GUI");
    kvx::Object& languages = make_object(e, "GUI_Menu_Settings_Languages", &canvas);
    make_hub_button(e, "Button_Languages_Close", &languages, hub, "Exit_PopupLanguages_GUI");
    kvx::Object& credits_bg = make_object(e, "GUI_Menu_Settings_Credits_Background", &canvas);
    kvx::Object& credits = make_object(e, "GUI_Menu_Settings_Credits", &canvas);
    make_hub_button(e, "Button_Credits_Close", &credits, hub, "Exit_Credits_GUI");

    add_popup_button(e, hub, settings, "Button_Settings_Credits", "Open_Credits_GUI",
                     {&credits, &credits_bg});
    add_popup_button(e, hub, settings, "Button_Settings_PP", "Open_PP_GUI", {&pp});
    add_popup_button(e, hub, settings, "Button_Settings_Languages", "Open_Languages_GUI",
                     {&languages});

    for (kvx::Object* o : {&settings, &pp, &languages, &credits_bg, &credits}) o->set_active(false);
    hub.GUI_Menu_Settings = settings.ref();
    hub.GUI_Menu_Settings_PP = pp.ref();
    hub.GUI_Menu_Settings_Languages = languages.ref();
    hub.GUI_Menu_Settings_Credits = credits.ref();
    hub.GUI_Menu_Settings_Credits_Background = credits_bg.ref();
}

void build_sign_out_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_SignOut", &canvas);
    panel.set_active(false);
    hub.GUI_Menu_SignOut = panel.ref();
}

void build_quit_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_QuitGame", &canvas);
    make_hub_button(e, "Button_QuitGame_Confirm", &panel, hub, "QuitGame");
    make_hub_button(e, "Button_QuitGame_Cancel", &panel, hub, "Exit_QuitGame_GUI");
    panel.set_active(false);
    hub.GUI_Menu_QuitGame = panel.ref();
}

}  // namespace

void build_menu_scene(kvx::Engine& e) {
    // The hub first: everything else reads it from its own hooks.
    GUI_Controller& hub = make_object(e, "GUI_Controller", nullptr).add<GUI_Controller>();
    kvx::Object& canvas = make_object(e, "Canvas", nullptr);
    build_counters(e, hub, canvas);
    build_main_menu(e, hub, canvas);
    build_characters_panel(e, hub, canvas);
    build_level_choice_panel(e, hub, canvas);
    build_settings_panels(e, hub, canvas);
    build_sign_out_panel(e, hub, canvas);
    build_congratulations_panel(e, hub, canvas);  // under the quit dialog, which can open over it
    build_quit_panel(e, hub, canvas);
    build_no_internet_panel(e, hub, canvas, "Exit_NoInternet_GUI");
    build_loading_screen(e, hub, canvas);
    build_main_camera(e);
    // Survives scene loads; the copy every later menu load brings removes itself.
    make_object(e, "AndroidNativeSound", nullptr).add<AndroidNativeSound>();
}

}  // namespace content
