#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "game_app.h"
#include "platform/store/data_lock.h"

namespace kvx3 {

// The line printed, with status 2, when another running game holds the data folder.
std::string folder_in_use_line(const std::string& data_dir);
// The text of the windowed game's message box in that case.
inline constexpr const char* kAlreadyRunningText =
    "KVX3 is already running. Close the other game first: only one game at a time can keep "
    "your progress.";

// Takes the data folder the run will use (--data-dir, else the default) for this process before
// anything is written in it. False with the line for stderr when another game holds it; a
// folder in memory, or one that cannot be locked, passes (the store reports its own trouble).
bool claim_data_folder(const AppOptions& app, kvx::DataLock& lock, std::string& line);

// The folders of the asset tree that the game reads from; another tree (--assets) must have
// every one of them.
inline constexpr std::string_view kAssetFolders[] = {"fonts",  "levels",  "looks",   "music",
                                                     "sounds", "sprites", "strings", "textures",
                                                     "themes", "ui",      "figures"};
// Checks the tree --assets names (the built-in one is not checked). False with the line for
// stderr when it is missing, not a folder, or lacks one of kAssetFolders.
bool check_asset_tree(const AppOptions& app, std::string& line);

// Reads a scenario file whole. False with the line for stderr when it is missing, a folder or
// unreadable.
bool read_script(const std::string& path, std::istringstream& into, std::string& line);

}  // namespace kvx3
