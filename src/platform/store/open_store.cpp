/*
 * Chooses the backend from the folder name and the platform: memory, the browser's storage in an
 * Emscripten build, or SQLite once the folder exists. The caller gets a usable store even when the
 * folder fails, so that failure shows only in the log and on stderr.
 */
#include "platform/store/open_store.h"

#include <cstdio>

#include "platform/store/browser_store.h"
#include "platform/store/data_dir.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace kvx {

std::unique_ptr<Store> open_store(const std::string& data_dir, Log& log,
                                  bool echo_errors_to_stderr) {
    // Tested first, because ensure_dir would take the name for a relative path and create a folder
    // called ":memory:".
    if (data_dir == ":memory:") return std::make_unique<MemoryStore>();
#ifdef __EMSCRIPTEN__
    // The page's own storage: a file in the browser's memory would be gone at the next visit.
    return BrowserStore::open(log);
#endif
    std::string error;
    if (!ensure_dir(data_dir, error)) {
        const std::string line =
            "Store: " + error + "; working in memory, progress will not be saved";
        log.error(line);
        if (echo_errors_to_stderr) std::fprintf(stderr, "%s\n", line.c_str());
        return std::make_unique<MemoryStore>();
    }
    return SqliteStore::open(store_path(data_dir), log,
                             {.echo_errors_to_stderr = echo_errors_to_stderr});
}

}  // namespace kvx
