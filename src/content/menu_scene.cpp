// The menu scene (build index 0): the hub, the main menu and its panels, as a game starts.
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "characters/ImageDisplayXYVertical.h"
#include "characters/helperCharacterSlide.h"
#include "content/character_models.h"
#include "content/consent_panels.h"
#include "content/menu_audio.h"
#include "content/menu_look.h"
#include "content/menu_start_objects.h"
#include "content/menu_weapons.h"
#include "content/scene_builders.h"
#include "content/ui_buttons.h"
#include "content/ui_layout_menu.h"
#include "localisation/localisation_objects.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/swipe_input.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/level_keys.h"
#include "progress/prize.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "scripted/PointerListener.h"
#include "scripted/scenery_switches.h"
#include "services/GPautentication.h"
#include "services/ad_timers.h"
#include "services/vantor_ads.h"
#include "shell/GUI_Controller.h"
#include "shell/hub_colours.h"

namespace content {
namespace {

// The game services with their achievements and leaderboard buttons; set on the hub before the
// carousel, which reads it.
void build_game_services(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& services = make_object(e, "GPautentication", nullptr);
    GPautentication& gp = services.add<GPautentication>();
    kvx::Object& achv = make_object(e, "GPG_button_achv", &canvas);
    achv.add<kvx::Image>();
    achv.add<kvx::Button>();
    kvx::Object& leader = make_object(e, "GPG_button_leader", &canvas);
    leader.add<kvx::Image>();
    leader.add<kvx::Button>();
    gp.GPG_button_achv = achv.ref();
    gp.GPG_button_leader = leader.ref();
    hub._GPautentication = services.ref();
}

void build_main_menu(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    // Play is the only way to the level choice in this scene: it tints the open level buttons
    // at each visit (tints are never undone, so that only catches the levels opened since).
    hub.Button_Menu_Play = make_button(e, "Button_Menu_Play", &canvas).object_ref();
    hub.Button_Menu_Characters = make_button(e, "Button_Menu_Characters", &canvas).object_ref();
    hub.Button_Menu_Settings = make_button(e, "Button_Menu_Settings", &canvas).object_ref();
    hub.Menu_KVX3_Logo = make_object(e, "Menu_KVX3_Logo", &canvas).ref();
    hub.Menu_Owl_Animation = make_object(e, "Menu_Owl_Animation", &canvas).ref();
    hub.GUI_Button_GPGS = make_button(e, "GUI_Button_GPGS", &canvas).object_ref();
    build_game_services(e, hub, canvas);
}

// --- Character panel --------------------------------------------------------------------------

using Display = ImageDisplayXYVertical;

// The prices of the bought characters, text and amount, from the roster.
void set_character_prices(Display& d) {
    for (size_t page = 0; page < keys::RosterSize; ++page) {
        const Display::PageFields& fields = Display::Pages()[page];
        if (!fields.priceText) continue;
        const int32_t price = keys::Roster[page].price;
        d.*fields.priceText = std::to_string(price);
        d.*fields.priceAmount = price;
    }
}

// One picture per page, and the two page markers, in 854 x 480 reference units. Small enough
// that the faded neighbours above and below stay clear of the corner buttons.
void set_carousel_pictures(Display& d) {
    constexpr float kPicture = 120.0f;
    d.img.clear();
    for (const keys::RosterEntry& entry : keys::Roster)
        d.img.push_back({"character_" + std::string(entry.internal), kPicture, kPicture});
    d.dot = {{"character_dot", 40.0f, 40.0f}, {"character_dot_current", 40.0f, 40.0f}};
    // The page markers stand left of the pictures: on their right they would run over the
    // currency counters in the corner.
    d.dotRelativeCenterPos = {-(kPicture / 2.0f + 14.0f), 0.0f};
    d.expandInputAreaToFullHeight = true;
}

// The models the pages show, one page object each; only the centred page's is active.
void build_character_pages(kvx::Engine& e, Display& d, kvx::Object& parent) {
    for (size_t page = 0; page < keys::RosterSize; ++page) {
        kvx::Object& o = make_object(e, std::string(keys::Roster[page].menu_page), &parent);
        o.set_active(false);
        d.*Display::Pages()[page].model = o.ref();
    }
}

// Menu models: each page object holds its character's model with the model's menu behaviour,
// which plays the unlock effect the roster asks for.
void add_menu_models(kvx::Engine& e, Display& d) {
    for (CharacterModel which : AllCharacterModels) {
        const Display::PageFields& fields =
            Display::Pages()[static_cast<size_t>(character_model_info(which).page)];
        kvx::Object& model = build_menu_model(e, which, (d.*fields.model).get());
        if (fields.effect) d.*fields.effect = model.ref();
    }
}

// The text id of a page's character name: "character_owl", "character_monster1", ...
std::string character_name_id(size_t page) {
    std::string id = "character_" + std::string(keys::Roster[page].internal);
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

// Locked and unlocked captions of pages 1 to 14; the locked one shows until the page is unlocked.
// Each hangs under its page's object, so only the centred page's caption is seen.
void build_character_captions(kvx::Engine& e, Display& d, kvx::Object& fallback) {
    for (size_t page = 1; page < keys::RosterSize; ++page) {
        const Display::PageFields& fields = Display::Pages()[page];
        kvx::Object* page_object = (d.*fields.model).get();
        kvx::Object& parent = page_object ? *page_object : fallback;
        const std::string internal(keys::Roster[page].internal);
        kvx::Object& locked =
            make_text(e, "locked" + internal + "TXT", &parent, "characters_locked").object();
        kvx::Object& unlocked =
            make_text(e, "unlocked" + internal + "TXT", &parent, character_name_id(page)).object();
        unlocked.set_active(false);
        d.*fields.lockedTXT = locked.ref();
        d.*fields.unlockedTXT = unlocked.ref();
    }
}

kvx::Object& make_image(kvx::Engine& e, std::string name, kvx::Object& parent, std::string sprite) {
    kvx::Object& o = make_object(e, std::move(name), &parent);
    o.add<kvx::Image>().sprite = std::move(sprite);
    return o;
}

// The price, play and video buttons, the padlock and currency icons, and the unlock effect.
void build_character_controls(kvx::Engine& e, Display& d, kvx::Object& parent) {
    kvx::Object& buy = make_button(e, "ButtonLockedPoints", &parent).object();
    d.ButtonLockedPoints = buy.ref();
    d.PriceButton = e.ref(make_text(e, "PriceButton", &buy, ""));
    d.ButtonUnlockedPlay = make_button(e, "ButtonUnlockedPlay", &parent).object_ref();
    d.ButtonWatchVid = make_button(e, "ButtonWatchVid", &parent).object_ref();
    kvx::Object& social = make_object(e, "ButtonFBconnect", &parent);
    social.add<kvx::Button>();
    social.set_active(false);
    d.ButtonFBconnect = social.ref();
    d.PadlockImg = make_image(e, "PadlockImg", parent, "character_padlock").ref();
    d.CoinImg = make_image(e, "CoinImg", parent, "character_coin").ref();
    d.FlowerImg = make_image(e, "FlowerImg", parent, "character_flower").ref();
    d.MushroomImg = make_image(e, "MushroomImg", parent, "character_mushroom").ref();
    kvx::Object& poof = make_object(e, "PoofEffect", &parent);
    poof.set_active(false);
    d.PoofEffect = poof.ref();
}

// The carousel with its swipe input on one object, and everything its pages show.
void build_character_carousel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& childs) {
    kvx::Object& carousel = make_object(e, "_ImageDisplayXYVertical", &childs);
    carousel.add<kvx::SwipeInput>();
    Display& d = carousel.add<Display>();
    set_carousel_pictures(d);
    set_character_prices(d);
    build_character_pages(e, d, childs);
    add_menu_models(e, d);
    build_character_captions(e, d, childs);
    build_character_controls(e, d, childs);
    d.GPGS = hub._GPautentication;
    hub._ImageDisplayXYVertical = carousel.ref();
}

// The swipe hint over the carousel: a finger and a line of text, hidden until the panel's first
// frame finds it never dismissed. Its close button takes it away for good.
void build_swipe_hint(kvx::Engine& e, kvx::Object& childs) {
    kvx::Object& hint = make_object(e, "Helper_finger_characters", &childs);
    make_image(e, "Helper_finger_image", hint, "ui_finger");
    make_text(e, "Helper_finger_text", &hint, "menu_hint_swipe");
    // Its press and release reach the listener (the list wires them).
    kvx::Object& close = make_object(e, PointerListener::kHelperCloseName, &hint);
    close.add<PointerListener>().helperToDestroy = hint.ref();
    close.add<kvx::Button>();
    hint.set_active(false);
    childs.add<helperCharacterSlide>().helperFingerCharacterSlide = hint.ref();
}

// Characters, with the earn-coins and not-enough-currency panels that cover its contents.
void build_characters_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_Characters", &canvas);
    kvx::Object& childs = make_object(e, "GUI_Menu_CharactersChilds", &panel);
    make_button(e, "Button_Characters_Back", &childs);
    build_character_carousel(e, hub, childs);
    build_swipe_hint(e, childs);
    hub.Button_EarnCoins = make_button(e, "Button_EarnCoins", &panel).object_ref();

    kvx::Object& earn = make_object(e, "GUI_Menu_EarnCoins", &panel);
    add_panel_backdrops(e, earn);
    hub.TimerAds = e.ref(make_text(e, "TimerAds", &earn, "earn_free_coins"));
    make_button(e, "Button_EarnCoins_Close", &earn);
    earn.set_active(false);

    kvx::Object& lack = make_object(e, "GUI_Menu_LackCoins", &panel);
    add_panel_backdrops(e, lack);
    make_button(e, "Button_LackCoins_Close", &lack);
    make_button(e, "Button_LackCoins_GoToEarn", &lack);
    lack.set_active(false);

    panel.set_active(false);
    hub.GUI_Menu_Characters = panel.ref();
    hub.GUI_Menu_CharactersChilds = childs.ref();
    hub.GUI_Menu_EarnCoins = earn.ref();
    hub.GUI_Menu_LackCoins = lack.ref();
}

// The daily coin video button of the earn-coins panel with its cooldown, and the daily-reward
// popup with its 24-hour countdown. The timers sit at the root so they run while the panels are
// hidden; the cooldown reads the button's images on creation, so they come first.
void build_reward_timers(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& earn = *hub.GUI_Menu_EarnCoins.get();
    kvx::Object& video = make_object(e, "button_shop_videoad", &earn);
    kvx::Image& video_image = video.add<kvx::Image>();
    video_image.color = hub_colours::VideoReady;
    hub.button_shop_videoad = e.ref(video_image);
    hub.button_shop_videoad_tv =
        e.ref(make_object(e, "button_shop_videoad_tv", &video).add<kvx::Image>());

    kvx::Object& cooldown = make_object(e, "_countdownTimerAds", nullptr);
    cooldown.add<countdownTimerAds>();
    hub._countdownTimerAds = cooldown.ref();
    video.add<kvx::Button>();

    kvx::Object& popup = make_object(e, "PopupMenu_DailyReward", &canvas);
    add_panel_backdrops(e, popup);
    make_button(e, "Button_DailyReward_Watch", &popup);
    make_button(e, "Button_DailyReward_Close", &popup);
    popup.set_active(false);
    make_object(e, "countdownTimer24h", nullptr).add<countdownTimer24h>()._PopupMenu_DailyReward =
        popup.ref();
}

// The ad service bridge: kept across loads, so only the first menu's copies stay. With the ads
// removed, the scene's ad objects go.
void build_ad_objects(kvx::Engine& e) {
    make_object(e, "VantorInit", nullptr).add<VantorInit>();
    make_object(e, "Vantor_Banner", nullptr).add<Vantor_Banner>();
    make_object(e, "Vantor_Interstitial", nullptr).add<Vantor_Interstitial>();
    make_object(e, "Vantor_Rewarded", nullptr).add<Vantor_Rewarded>();
    kvx::Object& agent = make_object(e, "pelgoAgent", nullptr);
    agent.add<pelgo_interstitial>();
    kvx::Object& listener = make_object(e, "pelgoListener", nullptr);
    adsRemovedScript& removed = make_object(e, "adsRemovedScript", nullptr).add<adsRemovedScript>();
    removed.pelgoAgent = agent.ref();
    removed.pelgoListener = listener.ref();
}

void show_only(const std::vector<kvx::Ref<kvx::Object>>& pages, size_t shown) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (kvx::Object* p = pages[i].get()) p->set_active(i == shown);
}

// Four season pages of eight level buttons, one page showing at a time.
void build_level_choice_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_LevelChoose", &canvas);
    make_button(e, "Button_LevelChoose_Back", &panel);
    std::vector<kvx::Ref<kvx::Object>> pages;
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        kvx::Object& page = make_object(e, "LevelChoose_Season" + std::to_string(s), &panel);
        pages.push_back(page.ref());
        for (int n = 1; n <= progress::LevelsPerSeason; ++n) {
            const int id = progress::level_id_of(n, s);
            const std::string name = progress::level_button_name(id);
            // Open with no progress at all (the first of its season): it has the open tint from
            // the start; the others get it from LevelUnlockLogic. What a click does is listed.
            const bool open = progress::is_level_open(nullptr, id);
            kvx::Image& image = make_button(e, name, &page).object().add<kvx::Image>();
            image.color = open ? hub_colours::LevelOpen : hub_colours::LevelLocked;
            hub.*GUI_Controller::LevelButtonImage(n, s) = e.ref(image);
        }
    }
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        kvx::Object& page = *pages[static_cast<size_t>(s - 1)].get();
        const std::string season = "Button_Season" + std::to_string(s);
        if (s > 1) make_button(e, season + "_Previous", &page);
        if (s < progress::SeasonCount) make_button(e, season + "_Next", &page);
    }
    show_only(pages, 0);
    panel.set_active(false);
    hub.GUI_Menu_LevelChoose = panel.ref();
}

// The prize for finishing every level, offered when the menu starts; the main menu hides behind it.
void build_congratulations_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Congratulations", &canvas);
    add_panel_backdrops(e, panel);
    make_text(e, "Congratulations_Text", &panel, progress::prize_text());
    make_button(e, "Button_Congratulations_Collect", &panel);
    panel.set_active(false);
    hub.GUI_Congratulations = panel.ref();
}

// Each settings toggle has its label beside it; a tap on the label submits the toggle, as a tap
// on the switch does. A toggle's submit is a button on its own object (the list has it flip the
// switch).
void build_toggle_labels(kvx::Engine& e, kvx::Object& settings) {
    for (const char* name : {"Sounds_Settings", "Quality_Settings"}) {
        kvx::Object* object = e.find_object(name);
        if (!object || !object->get<kvx::Toggle>()) continue;
        kvx::Button& submit = object->add<kvx::Button>();
        kvx::Object& label = make_object(e, std::string(name) + "_Label", &settings);
        label.add<colorChangeUItext>().currentButton = e.ref(submit);
        label.add<kvx::Button>();
    }
}

// Settings with its popups; the popups sit beside the settings panel, which they replace.
void build_settings_panels(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& settings = make_object(e, "GUI_Menu_Settings", &canvas);
    add_panel_backdrops(e, settings);
    make_button(e, "Button_Settings_Back", &settings);
    build_settings_toggles(e, hub, settings);
    build_toggle_labels(e, settings);
    hub.gpgs_button1 = make_object(e, "gpgs_button1", &settings).ref();
    hub.gpgs_button2 = make_object(e, "gpgs_button2", &settings).ref();
    hub.gpgs_button3 = make_object(e, "gpgs_button3", &settings).ref();

    kvx::Object& pp = make_object(e, "GUI_Menu_Settings_PP", &canvas);
    add_panel_backdrops(e, pp);
    make_button(e, "Button_PP_Close", &pp);
    kvx::Object& languages = make_object(e, "GUI_Menu_Settings_Languages", &canvas);
    add_panel_backdrops(e, languages);
    make_button(e, "Button_Languages_Close", &languages);
    kvx::Object& credits_bg = make_object(e, "GUI_Menu_Settings_Credits_Background", &canvas);
    kvx::Object& credits = make_object(e, "GUI_Menu_Settings_Credits", &canvas);
    make_button(e, "Button_Credits_Close", &credits);
    for (const char* name :
         {"Button_Settings_Credits", "Button_Settings_PP", "Button_Settings_Languages"})
        make_button(e, name, &settings);

    for (kvx::Object* o : {&settings, &pp, &languages, &credits_bg, &credits}) o->set_active(false);
    hub.GUI_Menu_Settings = settings.ref();
    hub.GUI_Menu_Settings_PP = pp.ref();
    hub.GUI_Menu_Settings_Languages = languages.ref();
    hub.GUI_Menu_Settings_Credits = credits.ref();
    hub.GUI_Menu_Settings_Credits_Background = credits_bg.ref();
}

void build_sign_out_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_SignOut", &canvas);
    add_panel_backdrops(e, panel);
    make_button(e, "Button_SignOut_Confirm", &panel);
    make_button(e, "Button_SignOut_Cancel", &panel);
    // The account button of the settings.
    if (kvx::Object* account = hub.gpgs_button1.get()) account->add<kvx::Button>();
    panel.set_active(false);
    hub.GUI_Menu_SignOut = panel.ref();
}

void build_quit_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_Menu_QuitGame", &canvas);
    add_panel_backdrops(e, panel);
    make_button(e, "Button_QuitGame_Confirm", &panel);
    make_button(e, "Button_QuitGame_Cancel", &panel);
    panel.set_active(false);
    hub.GUI_Menu_QuitGame = panel.ref();
}

}  // namespace

void build_menu_scene(kvx::Engine& e) {
    // Translation first: its first frame replaces the text ids before the hub's reads them.
    build_localisation_objects(e, true);
    // The hub next: everything else reads it from its own hooks.
    GUI_Controller& hub = make_object(e, "GUI_Controller", nullptr).add<GUI_Controller>();
    kvx::Object& canvas = make_object(e, "Canvas", nullptr);
    build_counters(e, hub, canvas);
    build_main_menu(e, hub, canvas);
    build_characters_panel(e, hub, canvas);
    build_reward_timers(e, hub, canvas);
    build_level_choice_panel(e, hub, canvas);
    build_settings_panels(e, hub, canvas);
    build_language_buttons(e, *hub.GUI_Menu_Settings_Languages.get());
    build_consent_panels(e, hub, canvas);
    build_sign_out_panel(e, hub, canvas);
    build_congratulations_panel(e, hub, canvas);  // under the quit dialog, which can open over it
    build_quit_panel(e, hub, canvas);
    build_no_internet_panel(e, hub, canvas);
    build_loading_screen(e, hub, canvas);
    build_main_camera(e);
    build_menu_audio(e);  // after the camera
    build_menu_look(e);   // the 3D backdrop; places the camera
    build_menu_weapons(e);
    // Survives scene loads; the copy every later menu load brings removes itself.
    make_object(e, "AndroidNativeSound", nullptr).add<AndroidNativeSound>();
    build_analytics_starter(e);
    build_ad_objects(e);
    build_menu_start_objects(e, hub, canvas);  // last: the splash covers everything
    bind_scene_buttons(e, hub, "menu");           // once every button and its targets are made
    apply_menu_layout(e);
}

}  // namespace content
