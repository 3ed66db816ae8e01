/*
 * Fills a built level scene with sound: listeners on the cameras, looping music and voices, a
 * footsteps object and a trigger sphere on every Sound marker. It finds cameras, controllers and
 * markers by searching the engine's objects, so build_level_sound has to run after those have been
 * created. File names come from the small string functions near the end, and the builders hand
 * them to kvx::load_clip. The objects then reach one another through refs stored in their
 * components.
 */
#include "content/level_sound.h"

#include "audio/audioFootsteps.h"
#include "audio/musicSwitcher.h"
#include "audio/playAudioAtPoint.h"
#include "characters/instCharacterK3.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "player/CameraRelativeControl.h"
#include "player/UltimateController.h"

namespace content {

namespace {

constexpr float kMusicVolume = 0.6f;
constexpr float kVoicesVolume = 0.8f;
constexpr float kFootstepsVolume = 0.7f;
constexpr float kTriggerRadius = 1.2f;  // most of a corridor's width
constexpr int kVoiceClips = 3;
constexpr float kBirdAboveWalls = 6.0f;  // a bird over the maze, heard from every corridor
constexpr float kGateHeight = 1.0f;

// The bird calls from above the maze's middle; the gate creaks at the level's exit.
void place_distant_sounds(playAudioAtPoint& p, const LevelFile& level) {
    const float side = level.cell_size;
    // Half the grid's extent on each axis: with a cell_size of 4 and 10 columns, x is 0.5 * 4 * 10
    // = 20.
    p.birdPoint = {0.5f * side * static_cast<float>(level.columns),
                   level.wall_height + kBirdAboveWalls,
                   0.5f * side * static_cast<float>(level.rows)};
    const PlacedItem& exit = level.exit();
    p.horrorGatePoint =
        level.cell_center(exit.column, exit.row) + kvx::Vec3(0.0f, kGateHeight, 0.0f);
}

// Returns the component so that the caller can take a ref to it. Playback relies on play_on_awake,
// as nothing here starts the source.
kvx::AudioSource& looping_source(kvx::Object& o, kvx::AudioClip clip, float volume) {
    kvx::AudioSource& s = o.add<kvx::AudioSource>();
    s.clip = std::move(clip);
    s.loop = true;
    s.volume = volume;
    s.play_on_awake = true;
    return s;
}

// A null camera is accepted because find_object results are passed in directly. A listener already
// on the camera is kept, so a second one is not added.
void add_listener(kvx::Object* camera) {
    if (camera && !camera->get<kvx::AudioListener>()) camera->add<kvx::AudioListener>();
}

void build_music(kvx::Engine& e, const LevelFile& level) {
    kvx::Object& holder = e.create_object("musicSwitcher");
    musicSwitcher& switcher = holder.add<musicSwitcher>();
    kvx::Object& music = e.create_object("LevelMusic", &holder);
    looping_source(music, kvx::load_clip(e, level_music_clip(level)), kMusicVolume);
    kvx::Object& voices = e.create_object("LevelVoices", &holder);
    switcher.audioSourceVoices =
        e.ref(looping_source(voices, kvx::load_clip(e, level_voices_clip(level)), kVoicesVolume));
    // The two fields differ in kind: voices take a ref to the AudioSource component, music a ref
    // to the object that holds it.
    switcher.audioSourceMusic = music.ref();
}

void build_footsteps(kvx::Engine& e) {
    kvx::Object& o = e.create_object("audioFootsteps");
    kvx::AudioSource& source = o.add<kvx::AudioSource>();
    source.volume = kFootstepsVolume;
    o.add<audioFootsteps>().footsteps = kvx::load_clip(e, "footsteps.ogg");
    // Whichever character the spawner brings, its movement controller talks to this object.
    for (const auto& obj : e.objects()) {
        // Despite its name, _musicSwitcherWalk receives the footsteps object here. A ref that is
        // already set is left alone.
        if (auto* control = obj->get<CameraRelativeControl>())
            if (!control->_musicSwitcherWalk) control->_musicSwitcherWalk = o.ref();
        if (auto* control = obj->get<UltimateController>())
            if (!control->_musicSwitcherWalk) control->_musicSwitcherWalk = o.ref();
    }
}

// The chosen character's voice clips come by message to the spawner's object.
void build_character_voices(kvx::Engine& e) {
    // An existing source is kept, so this adds one just where the spawner's object has none.
    for (const auto& obj : e.objects())
        if (obj->get<instCharacterK3>() && !obj->get<kvx::AudioSource>())
            obj->add<kvx::AudioSource>();
}

void build_sound_triggers(kvx::Engine& e, const LevelFile& level) {
    // The markers are gathered first, so renaming and adding components happens outside the walk
    // over the engine's objects.
    std::vector<kvx::Object*> triggers;
    for (const auto& obj : e.objects())
        if (const auto* marker = obj->get<LevelMarker>();
            marker && marker->kind() == ItemKind::Sound)
            triggers.push_back(obj.get());
    for (kvx::Object* o : triggers) {
        const PlacedItem& item = o->get<LevelMarker>()->item;
        const std::string sound = item.text("sound");
        // An empty result means the kind has no special name, and the object keeps its own.
        if (const std::string name = sound_trigger_name(sound); !name.empty()) o->set_name(name);
        kvx::add_sphere_collider(*o, kTriggerRadius, {0.0f, LevelBuildSizes::PickupHeight, 0.0f})
            .is_trigger = true;
        kvx::AudioSource& source = o->add<kvx::AudioSource>();
        source.spatial = true;
        // The source and playAudioAtPoint share this clip. An explicit clip= takes precedence over
        // the sound kind.
        const kvx::AudioClip clip = kvx::load_clip(e, sound_trigger_clip(sound, item.text("clip")));
        source.clip = clip;
        playAudioAtPoint& p = o->add<playAudioAtPoint>();
        p.clip = clip;
        // Both distant points are filled in whatever the trigger's kind.
        place_distant_sounds(p, level);
    }
}

}  // namespace

std::string level_music_clip(const LevelFile& level) {
    return level.season == 4 ? "level_music_cemetery.ogg" : "level_music.ogg";
}

std::string level_voices_clip(const LevelFile& level) {
    // Cycles through 1 to 3: build_index 3 gives 3, 4 gives (4 - 1) % 3 + 1 = 1. Zero and negative
    // indexes use 1.
    const int n = level.build_index > 0 ? (level.build_index - 1) % kVoiceClips + 1 : 1;
    return "level_voices" + std::to_string(n) + ".ogg";
}

std::string sound_trigger_clip(std::string_view sound, std::string_view clip) {
    // "bird" with no clip becomes "bird.ogg", while a name containing a dot, such as "door.wav",
    // is used unchanged.
    const std::string_view base = clip.empty() ? sound : clip;
    if (base.empty()) return "wind.ogg";
    if (base.find('.') != std::string_view::npos) return std::string(base);
    return std::string(base) + ".ogg";
}

std::string sound_trigger_name(std::string_view sound) {
    if (sound == "bird") return "playAudioBird";
    if (sound == "horror_gate") return "playAudioHorrorGate";
    if (sound == "turn_around") return "Audio Source_TURNaround";
    if (sound == "dynamite_distance") return "Audio Source_dynamiteDistance";
    return {};
}

void build_level_sound(kvx::Engine& e, const LevelFile& level) {
    add_listener(e.find_object("MainCamera"));
    add_listener(e.find_object("cameraMap"));
    build_music(e, level);
    build_footsteps(e);
    build_character_voices(e);
    build_sound_triggers(e, level);
}

}  // namespace content
