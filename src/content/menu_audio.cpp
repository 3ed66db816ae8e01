#include "content/menu_audio.h"

#include <string>

#include "audio/LevelChooseMusic.h"
#include "audio/menuSounds.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "progress/level_keys.h"

namespace content {

namespace {

// A page control of the level choice: select the season it shows, then cross-fade to it.
void bind_season_button(kvx::Engine& e, const std::string& name, const kvx::Ref<kvx::Object>& music,
                        int season, const char* fade) {
    kvx::Object* o = e.find_object(name);
    kvx::Button* button = o ? o->get<kvx::Button>() : nullptr;
    if (!button) {
        e.log().error("Menu audio: the level choice has no button \"" + name + "\"");
        return;
    }
    button->on_click(music, "Season" + std::to_string(season) + "bool");
    button->on_click(music, fade);
}

void build_music(kvx::Engine& e) {
    kvx::Object& o = e.create_object("LevelChooseMusic");
    kvx::AudioSource& sound = o.add<kvx::AudioSource>();
    sound.loop = true;
    sound.play_on_awake = true;
    LevelChooseMusic& music = o.add<LevelChooseMusic>();
    music.Sound1 = e.ref(sound);
    music._MenuMusic = kvx::load_clip(e, "menu_music.ogg");
    music._S01Music = kvx::load_clip(e, "season1_music.ogg");
    music._S02Music = kvx::load_clip(e, "season2_music.ogg");
    music._S03Music = kvx::load_clip(e, "season3_music.ogg");
    music._S04Music = kvx::load_clip(e, "season4_music.ogg");
    sound.clip = music._MenuMusic;

    const kvx::Ref<kvx::Object> target = o.ref();
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        const std::string season = "Button_Season" + std::to_string(s);
        if (s > 1)
            bind_season_button(e, season + "_Previous", target, s - 1, "FadeOutPreviousSeason");
        if (s < progress::SeasonCount)
            bind_season_button(e, season + "_Next", target, s + 1, "FadeOutNextSeason");
    }
    // Opening the level choice shows the first season's page, with its music.
    bind_season_button(e, "Button_Menu_Play", target, 1, "FadeOutNextSeason");
}

void build_button_sounds(kvx::Engine& e) {
    kvx::Object& sounds = e.create_object("menuSounds");
    sounds.add<kvx::AudioSource>();
    menuSounds& m = sounds.add<menuSounds>();
    m.button_tick = kvx::load_clip(e, "button_tick.wav");
    m.button_purchased = kvx::load_clip(e, "button_purchased.ogg");
    m.button_plop = kvx::load_clip(e, "button_plop.wav");

    kvx::Object& controller = e.create_object("menuSoundController");
    controller.add<kvx::AudioSource>();
    controller.add<menuSoundController>().menuPlop = m.button_plop;
}

}  // namespace

void build_menu_audio(kvx::Engine& e) {
    if (kvx::Object* camera = e.find_object("MainCamera"))
        if (!camera->get<kvx::AudioListener>()) camera->add<kvx::AudioListener>();
    build_music(e);
    build_button_sounds(e);
}

}  // namespace content
