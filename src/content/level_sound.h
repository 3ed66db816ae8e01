#pragma once

#include <string>
#include <string_view>

namespace kvx {
class Engine;
}

namespace content {

struct LevelFile;

// The level's own clips: the music and voice loops, the footsteps, and the clip a sound trigger
// plays by its `sound=` kind (or its `clip=` name).
std::string level_music_clip(const LevelFile& level);
std::string level_voices_clip(const LevelFile& level);
std::string sound_trigger_clip(std::string_view sound, std::string_view clip);
// The object name that gives a sound trigger its behaviour ("bird" -> "playAudioBird"); empty
// for kinds that keep the name the builder gave.
std::string sound_trigger_name(std::string_view sound);

// Everything audible in a level scene: the ears on the cameras, musicSwitcher with the music and
// voices running from the start, the footsteps object the movement controller talks to, and a
// playAudioAtPoint on every `sound` trigger the file placed.
void build_level_sound(kvx::Engine& engine, const LevelFile& level);

}  // namespace content
