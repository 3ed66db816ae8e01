#pragma once

namespace kvx {
class Engine;
}

// Registers the menu (build index 0) and the 32 level scenes with their builders.
void register_scenes(kvx::Engine& engine);

// Puts every static field of the game's classes back to its start value, as at a fresh launch.
void reset_game_statics();
