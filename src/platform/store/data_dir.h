#pragma once

#include <string>

namespace kvx {

// The game's data folder: $XDG_DATA_HOME/kvx3, else $HOME/.local/share/kvx3. Empty when neither
// the environment nor the password database names a home folder.
std::string default_data_dir();
// The same rule on given values (either may be null). A relative XDG_DATA_HOME is ignored, as the
// XDG base directory rules ask.
std::string data_dir_from(const char* xdg_data_home, const char* home);

// Creates the folder and its parents. False with a one-line reason when that fails or when the
// path exists but is not a folder.
bool ensure_dir(const std::string& path, std::string& error);

// The progress database inside a data folder.
std::string store_path(const std::string& data_dir);

}  // namespace kvx
