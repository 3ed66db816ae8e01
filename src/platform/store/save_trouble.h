#pragma once

namespace kvx {

// Why progress cannot reach the disk at the moment.
enum class SaveTrouble { none, disk_full, read_only, other };

}  // namespace kvx
