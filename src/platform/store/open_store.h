#pragma once

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace kvx {

// The store for a data folder (`--data-dir`): ":memory:" gives the in-memory backend; any other
// folder is created if needed and holds progress.db. A folder that cannot be created leaves the
// game working in memory, with one error line. Open errors are also printed to stderr unless
// `echo_errors_to_stderr` is off (when the log's own stderr sink already shows them). `log` must
// outlive the store.
std::unique_ptr<Store> open_store(const std::string& data_dir, Log& log,
                                  bool echo_errors_to_stderr = true);

}  // namespace kvx
