#pragma once

#include <ctime>
#include <string>

namespace kvx {

// Renames a damaged database, with its -wal and -shm companions, to
// `<path>.corrupt-<YYYYMMDD-HHMMSS>` (local time of `now`), so that nothing the player had is
// deleted. A name already taken gets a `-2`, `-3`, ... suffix. Returns the new name of the main
// file, or "" with a one-line reason in `error`.
std::string move_aside(const std::string& path, std::time_t now, std::string& error);

}  // namespace kvx
