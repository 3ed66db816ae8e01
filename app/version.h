#pragma once

namespace kvx3 {

// The game's version as shown by --version and the settings panel.
const char* version_string();

}  // namespace kvx3
