/*
 * Builds the objects that carry the menu's sound: one looping source for the music, one object
 * holding the button clips, a controller that shares one of them, and a listener on the main
 * camera. The clips are loaded here and handed to components that play them.
 */
#include "content/menu_audio.h"

#include <string>

#include "audio/LevelChooseMusic.h"
#include "audio/menuSounds.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace content {

namespace {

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
    // The source plays on awake, so it needs a clip from the start; the season clips are only
    // stored in the component.
    sound.clip = music._MenuMusic;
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
    // Reuses the clip loaded above, so m must be filled first.
    controller.add<menuSoundController>().menuPlop = m.button_plop;
}

}  // namespace

void build_menu_audio(kvx::Engine& e) {
    // With no camera the listener is skipped without a message, and an existing listener is not
    // doubled.
    if (kvx::Object* camera = e.find_object("MainCamera"))
        if (!camera->get<kvx::AudioListener>()) camera->add<kvx::AudioListener>();
    build_music(e);
    build_button_sounds(e);
}

}  // namespace content
