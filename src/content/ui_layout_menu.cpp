/*
 * Builds the menu scene's layout table in code and applies it. menu_layout gathers rows screen by
 * screen into one UiLayout; apply_menu_layout sets up the canvas, applies the rows, adds the
 * interface feedback, brings the level panel's back button to the front and puts a LevelChooseLook
 * on that panel. That component reads saved progress and shows or hides padlocks and stars by
 * name, so the names built in level_choice and in refresh have to agree. Rows style objects found
 * by name; those with a parent are made when missing.
 */
#include "content/ui_layout_menu.h"

#include "content/ui_feedback.h"

#include <cctype>
#include <string>

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

namespace content {

namespace {

using A = UiAnchor;
using namespace ui_colours;

// Makes a square button row. It sets no parent, so the row is skipped when the scene lacks the
// object.
UiElement icon_button(std::string name, A anchor, float x, float y, float size,
                      const char* sprite) {
    return ui_at(std::move(name), anchor, x, y, size, size).img(sprite);
}

void main_menu(UiLayout& l) {
    // Beside where the sub-screens keep their back button, clear of it and of the logo.
    l.push_back(ui_at("Menu_Owl_Animation", A::TopLeft, 136, -24, 110, 110).img("ui_mascot_owl"));
    l.push_back(ui_at("Menu_KVX3_Logo", A::Top, 0, -30, 460, 160).img("ui_logo"));
    l.push_back(
        big_button("Button_Menu_Play", 0, -10, 340, 130, "ui_button_green", "menu_play", 56));
    l.push_back(big_button("Button_Menu_Characters", 0, -175, 300, 100, "ui_button_orange",
                           "menu_characters", 34));
    // The game-services sign-in stays up over the other panels: it keeps to a corner of its own.
    l.push_back(ui_at("GUI_Button_GPGS", A::BottomLeft, 30, 30, 280, 90)
                    .img("ui_button_purple")
                    .label("menu_highscores", 32, White));
    l.push_back(icon_button("GPG_button_achv", A::Right, -30, 60, 110, "ui_icon_medal"));
    l.push_back(icon_button("GPG_button_leader", A::Right, -30, -70, 110, "ui_icon_trophy"));
    // Offsets run from the anchor with y upwards, and the pivot is that same point: (-30, 30) at
    // BottomRight leaves 30 units to the right of the button and 30 below it.
    l.push_back(
        icon_button("Button_Menu_Settings", A::BottomRight, -30, 30, 110, "ui_icon_settings"));
}

void level_choice(UiLayout& l) {
    // The panel itself has no picture, as each season page brings a background; it is there to
    // fill its parent and stop touches.
    l.push_back(ui_fill("GUI_Menu_LevelChoose").modal());
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        const std::string page = "LevelChoose_Season" + std::to_string(s);
        l.push_back(ui_fill(page).img("ui_bg_season" + std::to_string(s)).tint(White));
        l.push_back(ui_at(page + "_Title", A::Top, 0, -40, 600, 80)
                        .label("levels_season" + std::to_string(s), 52, White)
                        .under(page));
        for (int n = 1; n <= progress::LevelsPerSeason; ++n) {
            // refresh() builds the same names from the level id, with _Lock and _Star1 to _Star3
            // after them. Change the pattern in both places.
            const std::string name = progress::level_button_name(progress::level_id_of(n, s));
            // Four columns 180 apart, centred on 0: n = 1 to 4 give -270, -90, 90 and 270, and n =
            // 5 starts the second row at -270 again. Buttons 150 wide leave 30 between columns.
            const float x = -270.0f + 180.0f * static_cast<float>((n - 1) % 4);
            const float y = n <= 4 ? 50.0f : -140.0f;
            // The colour is the unlock tint, owned by the level choice.
            l.push_back(ui_at(name, A::Centre, x, y, 150, 150)
                            .img("ui_level_button")
                            .label(std::to_string(n), 64, White));
            // The padlock sits 6 units inside the button's top right corner. When the scene has no
            // such button, its missing padlock and stars are not made either.
            l.push_back(
                ui_at(name + "_Lock", A::TopRight, -6, -6, 52, 52).img("ui_padlock").under(name));
            // The best run's stars along the button's foot, once the level has been finished.
            for (int k = 0; k < 3; ++k)
                l.push_back(ui_at(name + "_Star" + std::to_string(k + 1), A::Bottom,
                                  -38.0f + 38.0f * static_cast<float>(k), k == 1 ? 12 : 8, 36, 36)
                                .img("ui_star_empty")
                                .under(name));
        }
        if (s > 1)
            l.push_back(icon_button("Button_Season" + std::to_string(s) + "_Previous", A::Left, 24,
                                    -40, 100, "ui_icon_prev"));
        if (s < progress::SeasonCount)
            l.push_back(icon_button("Button_Season" + std::to_string(s) + "_Next", A::Right, -24,
                                    -40, 100, "ui_icon_next"));
    }
    l.push_back(icon_button("Button_LevelChoose_Back", A::TopLeft, 24, -24, 100, "ui_icon_back"));
}

void characters(UiLayout& l) {
    l.push_back(ui_fill("GUI_Menu_Characters").modal());
    l.push_back(ui_fill("GUI_Menu_CharactersChilds"));
    l.push_back(icon_button("Button_Characters_Back", A::TopLeft, 24, -24, 100, "ui_icon_back"));
    l.push_back(ui_at("Characters_Spotlight", A::Centre, 0, 72, 340, 340)
                    .img("ui_spotlight")
                    .under("GUI_Menu_CharactersChilds"));
    for (size_t page = 1; page < keys::Roster.size(); ++page) {
        const std::string internal(keys::Roster[page].internal);
        // Both captions of a character share one place. font() sets no text id, so the words
        // already in the caption stay.
        for (const char* state : {"locked", "unlocked"})
            l.push_back(ui_at(state + internal + "TXT", A::Centre, 0, -135, 300, 56)
                            .img("ui_pill")
                            .font(34, White));
    }
    // Inside the locked caption's pill, at its left end.
    l.push_back(ui_at("PadlockImg", A::Centre, -122, -135, 44, 44).img("character_padlock"));
    // The button starts from the common look and is then moved to the bottom edge, to the spot and
    // size that ButtonUnlockedPlay has below. l.back() must still be this button, so no row may be
    // pushed in between.
    l.push_back(big_button("ButtonLockedPoints", 0, 0, 300, 100, "ui_button_green", "", 36));
    l.back().anchor = A::Bottom;
    l.back().position = {0, 90};
    l.push_back(ui_fill("PriceButton").font(38, White));
    // The three share one spot, 52 high with the foot at 114. That is the middle of a button
    // spanning 90 to 190, as 114 + 26 = 140.
    for (const char* icon : {"CoinImg", "FlowerImg", "MushroomImg"})
        l.push_back(ui_at(icon, A::Bottom, -105, 114, 52, 52));
    l.push_back(ui_at("ButtonUnlockedPlay", A::Bottom, 0, 90, 300, 100)
                    .img("ui_button_blue")
                    .label("characters_select", 36, White));
    l.push_back(ui_at("ButtonUnlockedPlay_Check", A::Left, 14, 0, 56, 56)
                    .img("ui_checkbox_on")
                    .under("ButtonUnlockedPlay"));
    // The centred character's name, over its head and clear of the pictures on the right.
    l.push_back(ui_at("Characters_Name", A::Top, 0, -110, 300, 64)
                    .img("ui_pill")
                    .label("character_name_Kivexr", 36, White)
                    .under("GUI_Menu_CharactersChilds"));
    // Left of the price: on the right the carousel's pictures pass.
    l.push_back(ui_at("ButtonWatchVid", A::Bottom, -280, 150, 220, 100)
                    .img("ui_button_video")
                    .label("characters_watch_video", 28, White));
    l.push_back(ui_at("ButtonFBconnect", A::Bottom, -280, 90, 220, 100)
                    .img("ui_button_blue")
                    .label("characters_connect", 28, White));
    // The swipe hint, left of the model, clear of the carousel's column.
    l.push_back(ui_at("Helper_finger_characters", A::Centre, -310, 10, 260, 240));
    l.push_back(ui_at("Helper_finger_image", A::Centre, -20, 40, 130, 130).img("ui_finger"));
    l.push_back(
        ui_at("Helper_finger_text", A::Bottom, 0, 0, 260, 80).img("ui_pill").font(24, White));
    l.push_back(icon_button("Helper_finger_buttonclose", A::TopRight, 0, 0, 80, "ui_icon_close"));
    l.push_back(ui_at("Button_EarnCoins", A::BottomRight, -30, 30, 200, 90)
                    .img("ui_button_orange")
                    .label("menu_earn_coins", 30, White));
}

void earn_coins(UiLayout& l) {
    modal_window(l, "GUI_Menu_EarnCoins", 800, 600, "earn_title");
    // The title is 800 - 200 = 600 wide and ends at x = 300; this button, 90 wide and centred at
    // 350, starts at 305, so the two stay 5 apart. The 640 and 820 wide windows with a close
    // button keep the same gap, so move the button when a width changes.
    l.push_back(icon_button("Button_EarnCoins_Close", A::Centre, 350, 230, 90, "ui_icon_close"));
    // The cooldown owns the video button's colour.
    l.push_back(ui_at("button_shop_videoad", A::Centre, -190, 90, 330, 120).img("ui_button_white"));
    // The television takes 10 to 90 from the left. The label after it, 220 wide and 10 from the
    // right of a 330 wide button, runs from 100 to 320.
    l.push_back(ui_at("button_shop_videoad_tv", A::Left, 10, 0, 80, 80).img("ui_icon_tv"));
    // The words right of the television, not under it.
    l.push_back(ui_at("button_shop_videoad_Label", A::Right, -10, 0, 220, 110)
                    .label("earn_watch_video", 30, White)
                    .under("button_shop_videoad"));
    // Fits under the video button, which ends at 90 - 60 = 30 while this starts at 25. No text id
    // is given, so the words already in it stay.
    l.push_back(ui_at("TimerAds", A::Centre, -190, 0, 330, 50).font(28, Ink));
    for (const char* group : {"offline_shop_gold", "offline_shop_others", "offline_shop_content"})
        l.push_back(ui_fill(group));
    l.push_back(ui_fill("_checkApksCoins"));
    l.push_back(big_button("Button_Shop_10_gold", 190, 90, 330, 120, "ui_button_orange",
                           "earn_buy_gold", 30));
    l.push_back(
        big_button("Button_KVX1", -200, -120, 240, 90, "ui_button_purple", "earn_kvx1", 28));
    l.push_back(big_button("Button_KVX1_Get", -200, -215, 240, 80, "ui_button_green",
                           "earn_get_coins", 28));
    l.push_back(big_button("Button_KVX2", 200, -120, 240, 90, "ui_button_purple", "earn_kvx2", 28));
    l.push_back(
        big_button("Button_KVX2_Get", 200, -215, 240, 80, "ui_button_green", "earn_get_coins", 28));
    l.push_back(icon_button("Button_Share", A::Centre, 0, -215, 90, "ui_icon_share"));
    l.push_back(ui_at("offline_shop_text", A::Centre, 0, 0, 600, 80).font(34, Ink));
}

void lack_and_daily(UiLayout& l) {
    modal_window(l, "GUI_Menu_LackCoins", 640, 380, "lack_title");
    // The message hangs under the full-screen panel, not under its _Window. Both are centred on
    // the same point, so the offsets read the same.
    l.push_back(ui_at("LackCoins_Message", A::Centre, 0, 30, 540, 80)
                    .label("lack_message", 28, Ink)
                    .under("GUI_Menu_LackCoins"));
    l.push_back(icon_button("Button_LackCoins_Close", A::Centre, 270, 140, 90, "ui_icon_close"));
    l.push_back(big_button("Button_LackCoins_GoToEarn", 0, -110, 360, 100, "ui_button_orange",
                           "lack_go_to_earn", 32));

    modal_window(l, "PopupMenu_DailyReward", 640, 400, "daily_title");
    l.push_back(ui_at("DailyReward_Message", A::Centre, 0, 40, 540, 80)
                    .label("daily_message", 28, Ink)
                    .under("PopupMenu_DailyReward"));
    l.push_back(icon_button("Button_DailyReward_Close", A::Centre, 270, 150, 90, "ui_icon_close"));
    l.push_back(big_button("Button_DailyReward_Watch", 0, -100, 380, 110, "ui_button_video",
                           "daily_watch", 32));
}

// The credits: the game's parts and the libraries it is built on, each with its licence, as lines
// of a roll that moves up through the window (CreditsRoll).
void credits_roll(UiLayout& l) {
    // Height 0 with the pivot at the top centre makes this a moving origin: the lines hang down
    // from it as its children, so moving it moves them together.
    l.push_back(ui_at("Credits_Roll", A::Centre, 0, 0, 640, 0)
                    .pivoted({0.5f, 1.0f})
                    .under("GUI_Menu_Settings_Credits"));
    struct Library {
        const char* name;
        const char* licence;
    };
    const char* parts[] = {"credits_part_menus",      "credits_part_levels",
                           "credits_part_characters", "credits_part_cameras",
                           "credits_part_services",   "credits_part_audio",
                           "credits_part_languages",  "credits_part_story"};
    // Both words are the ends of string ids: glm and mit become credits_lib_glm and
    // credits_licence_mit. A new library needs its name id, and a licence id too if that is new.
    const Library libraries[] = {
        {"sdl2", "zlib"},   {"openal", "lgpl"}, {"bullet", "zlib"},    {"sqlite", "public"},
        {"libxml2", "mit"}, {"glm", "mit"},     {"stb", "public"},     {"imgui", "mit"},
        {"dejavu", "vera"}, {"mesa", "mit"},    {"googletest", "bsd"},
    };
    int n = 0;
    float y = 0.0f;
    // Takes the next free slot and moves y past it, with 6 units between lines, so call order is
    // reading order. It returns the row without adding it; the caller finishes and pushes it.
    auto line = [&](float height) {
        const std::string name = "Credits_Line_" + std::to_string(++n);
        UiElement e = ui_at(name, A::Top, 0, y, 640, height).under("Credits_Roll");
        y -= height + 6.0f;
        return e;
    };
    auto heading = [&](const char* id, float size) {
        UiElement e = line(size + 14.0f).label(id, size, Ink);
        e.bold = true;
        l.push_back(e);
    };
    // This heading is 32 + 14 = 46 high at y = 0 and leaves y at -52; the extra 24 gives -76. The
    // next is 42 high and leaves -124, where the first part goes.
    heading("credits_game", 32);
    y -= 24.0f;
    heading("credits_parts", 28);
    for (const char* part : parts) l.push_back(line(36).label(part, 22, Ink));
    y -= 24.0f;
    heading("credits_libraries", 28);
    for (const Library& lib : libraries) {
        // A bare row with no text, pushed before its two halves because they look it up as their
        // parent. The name takes 330 units from the left and the licence 300 from the right, which
        // leaves 10 of the 640 between them.
        const UiElement row = line(34);
        l.push_back(row);
        UiElement name = ui_at(row.name + "_Name", A::Left, 0, 0, 330, 34)
                             .label(std::string("credits_lib_") + lib.name, 22, Ink)
                             .aligned(kvx::Text::Align::Left)
                             .under(row.name);
        name.bold = true;
        l.push_back(name);
        l.push_back(ui_at(row.name + "_Licence", A::Right, 0, 0, 300, 34)
                        .label(std::string("credits_licence_") + lib.licence, 22, Ink)
                        .aligned(kvx::Text::Align::Right)
                        .under(row.name));
    }
    y -= 24.0f;
    heading("credits_thanks", 28);
}

void settings(UiLayout& l) {
    modal_window(l, "GUI_Menu_Settings", 820, 600, "settings_title");
    l.push_back(icon_button("Button_Settings_Back", A::Centre, 360, 250, 90, "ui_icon_close"));
    // The renderer shows "ui_toggle_on" while a toggle is on. Each label sits left of its
    // switch, and a tap on it flips the switch too.
    l.push_back(ui_at("Sounds_Settings_Label", A::Centre, -285, 140, 180, 90)
                    .label("settings_sound", 28, Ink));
    // The label is 180 wide and ends at -285 + 90 = -195; its switch, 170 wide, starts at -100 -
    // 85 = -185. The quality pair, 5 to 185 and 195 to 365, keeps the same gap of 10.
    l.push_back(ui_at("Sounds_Settings", A::Centre, -100, 140, 170, 80).img("ui_toggle"));
    l.push_back(ui_at("Quality_Settings_Label", A::Centre, 95, 140, 180, 90)
                    .label("settings_quality", 28, Ink));
    l.push_back(ui_at("Quality_Settings", A::Centre, 280, 140, 170, 80).img("ui_toggle"));
    l.push_back(big_button("Button_Settings_Languages", -190, 30, 320, 90, "ui_button_blue",
                           "settings_languages", 30));
    l.push_back(big_button("Button_Settings_Credits", 190, 30, 320, 90, "ui_button_blue",
                           "settings_credits", 30));
    l.push_back(big_button("Button_Settings_PP", -190, -80, 320, 90, "ui_button_blue",
                           "settings_privacy_policy", 30));
    l.push_back(big_button("Button_Settings_Privacy", 190, -80, 320, 90, "ui_button_blue",
                           "settings_consent", 30));
    l.push_back(big_button("gpgs_button1", -190, -190, 320, 90, "ui_button_purple",
                           "settings_account", 30));
    l.push_back(ui_at("gpgs_button2", A::Centre, 95, -190, 90, 90).img("ui_icon_medal"));
    l.push_back(ui_at("gpgs_button3", A::Centre, 205, -190, 90, 90).img("ui_icon_trophy"));
    l.push_back(ui_at("versionInSettings", A::Centre, 0, -250, 400, 28).font(20, Ink));

    modal_window(l, "GUI_Menu_Settings_PP", 800, 520, "pp_title");
    l.push_back(ui_at("PP_Body", A::Centre, 0, 20, 700, 260)
                    .label("pp_body", 26, Ink)
                    .under("GUI_Menu_Settings_PP"));
    l.push_back(big_button("Button_PP_Close", 0, -175, 280, 90, "ui_button_blue", "common_close"));

    modal_window(l, "GUI_Menu_Settings_Languages", 640, 560, "languages_title");
    l.push_back(icon_button("Button_Languages_Close", A::Centre, 270, 230, 90, "ui_icon_close"));
    const char* languages[] = {"English", "Polish", "Spanish", "Portuguese"};
    // Rows land at 120, 25, -70 and -165, so buttons 80 high keep 15 between them. The count must
    // match the languages array.
    for (int i = 0; i < 4; ++i) {
        const std::string lang = languages[i];
        std::string id = "language_" + lang;
        // The object keeps its capital, as in Button_Language_Polish, while the text id becomes
        // language_polish. The cast matters because tolower is undefined for negative char values.
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        l.push_back(big_button("Button_Language_" + lang, 0, 120.0f - 95.0f * static_cast<float>(i),
                               380, 80, "ui_button_blue", id.c_str(), 32));
    }

    // The credits do without modal_window: the dimmed background and the window are separate
    // objects, and the title and roll hang under the 760 by 540 window itself. The title's Top
    // anchor therefore counts from the window's edge, not the screen's.
    l.push_back(ui_fill("GUI_Menu_Settings_Credits_Background").img("").tint(Dim).modal());
    l.push_back(ui_at("GUI_Menu_Settings_Credits", A::Centre, 0, 0, 760, 540).img("ui_panel"));
    l.push_back(ui_at("Credits_Title", A::Top, 0, -30, 560, 60)
                    .label("credits_title", 44, Ink)
                    .under("GUI_Menu_Settings_Credits"));
    credits_roll(l);
    l.push_back(icon_button("Button_Credits_Close", A::TopRight, -16, -16, 90, "ui_icon_close"));
}

void consent(UiLayout& l) {
    modal_window(l, "GUI_GDPR_Panel", 900, 560, "gdpr_title");
    // The body reaches up to 50 + 120 = 170, and the title above it ends at 280 - 79.3 - 30 =
    // 170.7, so there is no room to grow upwards.
    l.push_back(ui_at("GDPR_Body", A::Centre, 0, 50, 800, 240)
                    .label("gdpr_body", 28, Ink)
                    .under("GUI_GDPR_Panel"));
    l.push_back(big_button("Button_GDPR_PrivacyPolicy", -190, -190, 340, 100, "ui_button_blue",
                           "gdpr_privacy_policy", 30));
    l.push_back(big_button("Button_GDPR_Accept", 190, -190, 340, 100, "ui_button_green",
                           "gdpr_accept", 34));

    modal_window(l, "GUI_GDPR_ppPanel", 900, 600, "gdpr_settings_title");
    // One consent choice: an object for each of its two states, the label's object name and text
    // id, and the height they share.
    struct Row {
        const char* checked;
        const char* unchecked;
        const char* label_name;
        const char* label;
        float y;
    };
    for (const Row& r : {Row{"GUI_GDPR_pp_ads_checked", "GUI_GDPR_pp_ads_unchecked",
                             "GDPR_pp_ads_Label", "gdpr_consent_ads", 150},
                         Row{"GUI_GDPR_pp_anal_checked", "GUI_GDPR_pp_anal_unchecked",
                             "GDPR_pp_anal_Label", "gdpr_consent_analytics", 40}}) {
        // One of the pair shows at a time, in the same place.
        l.push_back(icon_button(r.checked, A::Centre, -360, r.y, 90, "ui_checkbox_on"));
        l.push_back(icon_button(r.unchecked, A::Centre, -360, r.y, 90, "ui_checkbox"));
        // The label spans -280 to 400 and the box ends at -315. Left alignment keeps short words
        // beside the box instead of in the middle of 680 units.
        l.push_back(ui_at(r.label_name, A::Centre, 60, r.y, 680, 80)
                        .label(r.label, 30, Ink)
                        .aligned(kvx::Text::Align::Left)
                        .under("GUI_GDPR_ppPanel"));
    }
    l.push_back(big_button("Button_PP_tarvik", -280, -80, 250, 90, "ui_button_blue",
                           "gdpr_link_policy", 26));
    l.push_back(
        big_button("Button_PP_GDPR_ADS", 0, -80, 250, 90, "ui_button_blue", "gdpr_link_ads", 26));
    l.push_back(big_button("Button_PP_GDPR_ADS_ANALYTICS", 280, -80, 250, 90, "ui_button_blue",
                           "gdpr_link_analytics", 26));
    l.push_back(big_button("Button_GDPR_ppPanel_Close", 0, -210, 300, 90, "ui_button_green",
                           "common_close"));
}

void dialogs(UiLayout& l) {
    modal_window(l, "GUI_Menu_SignOut", 600, 340, "signout_title");
    l.push_back(
        big_button("Button_SignOut_Confirm", -140, -80, 240, 100, "ui_button_red", "signout_yes"));
    l.push_back(
        big_button("Button_SignOut_Cancel", 140, -80, 240, 100, "ui_button_green", "signout_no"));

    modal_window(l, "GUI_Congratulations", 640, 440, "congrats_title");
    l.push_back(ui_at("Congratulations_Message", A::Centre, 0, 90, 540, 60)
                    .label("congrats_message", 28, Ink)
                    .under("GUI_Congratulations"));
    l.push_back(ui_at("Congratulations_Text", A::Centre, 30, 10, 300, 100).font(80, Gold));
    l.push_back(ui_at("Congratulations_Coin", A::Centre, -150, 10, 80, 80)
                    .img("ui_icon_coin")
                    .under("GUI_Congratulations"));
    l.push_back(big_button("Button_Congratulations_Collect", 0, -140, 320, 100, "ui_button_green",
                           "congrats_collect"));

    modal_window(l, "GUI_Menu_QuitGame", 600, 340, "quit_title");
    // Same window size and button places as the sign-out question: the red yes on the left, the
    // green no on the right.
    l.push_back(
        big_button("Button_QuitGame_Confirm", -140, -80, 240, 100, "ui_button_red", "quit_yes"));
    l.push_back(
        big_button("Button_QuitGame_Cancel", 140, -80, 240, 100, "ui_button_green", "quit_no"));

    // Stops touches while it is up. Its logo and owl, when made here, are its children, so they
    // show and hide with it.
    l.push_back(ui_fill("fakeSplash").img("ui_splash").tint(White).modal());
    l.push_back(
        ui_at("fakeSplash_Logo", A::Centre, 0, 70, 620, 218).img("ui_logo").under("fakeSplash"));
    l.push_back(ui_at("fakeSplash_Owl", A::Centre, 0, -190, 150, 150)
                    .img("ui_mascot_owl")
                    .under("fakeSplash"));
}

}  // namespace

// Rows apply in this order, and a later row for the same object overwrites its place and size. The
// shared pieces therefore come ahead of the screens, and a parent that the table itself makes must
// precede its children.
UiLayout menu_layout() {
    UiLayout l;
    l.push_back(ui_fill("Canvas"));
    append_shared_layout(l);
    main_menu(l);
    level_choice(l);
    characters(l);
    earn_coins(l);
    lack_and_daily(l);
    settings(l);
    consent(l);
    dialogs(l);
    return l;
}

void apply_menu_layout(kvx::Engine& engine) {
    if (kvx::Object* root = engine.find_object("Canvas")) setup_interface_canvas(*root);
    apply_ui_layout(engine, menu_layout());
    add_interface_feedback(engine);
    // The season pages fill the panel; its way back stays on top of them.
    if (kvx::Object* back = engine.find_object("Button_LevelChoose_Back"))
        back->set_as_last_sibling();
    // Added after the table is applied, since refresh() finds the padlocks and stars by name and
    // passes over those not made yet. The get() check keeps a repeated call from adding a second
    // component.
    if (kvx::Object* panel = engine.find_object("GUI_Menu_LevelChoose"))
        if (!panel->get<LevelChooseLook>()) panel->add<LevelChooseLook>();
}

}  // namespace content

// Saved progress is read again whenever the component is enabled, so results gained in between
// appear.
void LevelChooseLook::enabled() {
    refresh();
}

void LevelChooseLook::refresh() {
    // With no store best stays 0 and no stars show; is_level_open receives the null pointer as
    // well and decides the padlock.
    const kvx::Store* store = engine().services().store;
    for (int id = 1; id <= progress::LevelCount; ++id) {
        const bool open = progress::is_level_open(store, id);
        const std::string name = progress::level_button_name(id);
        if (kvx::Object* lock = engine().find_object(name + "_Lock")) lock->set_active(!open);
        const int best = store ? store->get_int(keys::best_stars(id)) : 0;
        for (int k = 1; k <= 3; ++k) {
            kvx::Object* star = engine().find_object(name + "_Star" + std::to_string(k));
            if (!star) continue;
            // Stars show only for an open level with a result. With best = 2, stars 1 and 2 get
            // ui_star and star 3 gets ui_star_empty; with best = 0 the three are hidden.
            star->set_active(open && best > 0);
            if (kvx::Image* image = star->get<kvx::Image>())
                image->sprite = k <= best ? "ui_star" : "ui_star_empty";
        }
    }
}
