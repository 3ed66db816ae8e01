#pragma once

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kvx {

struct SqliteStoreOptions {
    // How long a write waits for another process that holds the database (a second copy of the
    // game) before it fails.
    int busy_timeout_ms = 2000;
    // Open failures also go straight to stderr, so a player running from a terminal sees them even
    // when the log's own stderr sink is off.
    bool echo_errors_to_stderr = true;
};

// The store in one SQLite database file (the game's default).
//
// Single-threaded, like the game loop. Every write is its own committed transaction (autocommit,
// no batching) in WAL mode with synchronous=NORMAL: the commit reaches the operating system
// before the call returns, so killing the process (crash, SIGKILL) loses nothing that was
// written. Only a power cut may drop the last few commits; it never leaves the file damaged.
// synchronous=FULL would close that gap at the price of a disk flush per write, which the game's
// write pattern (many small counters) does not justify.
//
// Reads are served from an in-memory mirror loaded at open. The mirror changes only when the
// write has been committed: a failed write (disk full, database held by another process) is
// logged and the old value stays, so what the game reads is always what a restart would find.
class SqliteStore final : public Store {
public:
    // Always yields a usable store. A database that is not a database, fails the integrity check
    // or holds a foreign schema is moved aside (see move_aside.h) and a fresh one is created; if
    // no database can be used at all the store works in memory only. Each such case writes one
    // error line. `log` must outlive the store.
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log);
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log,
                                             const SqliteStoreOptions& options);

    // The version recorded in the database (PRAGMA user_version); a later game migrates from it.
    static constexpr int schema_version = 1;
    // PRAGMA application_id: "KVX3" in ASCII, so a foreign database is recognised as such.
    static constexpr int application_id = 0x4B565833;

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // False when working in memory because no database could be opened or created.
    bool persistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    bool has_key(std::string_view key) const override { return mirror_.has_key(key); }
    int32_t get_int(std::string_view key) const override { return mirror_.get_int(key); }
    void set_int(std::string_view key, int32_t value) override;
    std::string get_string(std::string_view key) const override { return mirror_.get_string(key); }
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    std::vector<std::string> keys() const override { return mirror_.keys(); }
    bool is_string(std::string_view key) const override { return mirror_.is_string(key); }

private:
    SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

    // Takes ownership of an opened, checked database; an SQLite error code (and the database
    // closed) when the statements cannot be prepared or the rows cannot be read.
    int adopt(sqlite3* db, std::string& reason);
    void close();
    bool put(std::string_view key, const MemoryStore::Value& value);
    void write_failed(std::string_view what, std::string_view key, const std::string& reason);

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    MemoryStore mirror_;
};

}  // namespace kvx
