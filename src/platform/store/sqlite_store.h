#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/save_trouble.h"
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
    // The SQLite file layer to open through (null: the system's); tests give one that fails.
    const char* vfs = nullptr;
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
// Reads are served from an in-memory mirror loaded at open, which always holds the latest values.
// A write the disk refuses (disk full, read-only folder, database held by another process) is
// kept as pending: it is tried again, all pending changes in one transaction, before the next
// write and whenever retry_pending() is called (the game does so every few seconds), so nothing
// is lost once the disk takes writes again. The first refusal and the recovery each write one
// line to the log (and to stderr); save_trouble() tells the player's notice what is wrong.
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

    // What keeps changes from being saved (none when everything is on disk).
    SaveTrouble save_trouble() const { return trouble_; }
    // Changes held in memory only, waiting for the disk.
    size_t pending_count() const { return pending_.size(); }
    // Tries the pending changes again, reconnecting first when the database could only be opened
    // read-only (or not at all in a folder that had none). True when nothing is left pending.
    bool retry_pending();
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
    // Binds and runs one write; 0 once committed, else SQLite's extended code.
    int put(std::string_view key, const MemoryStore::Value& value);
    int erase(std::string_view key);
    // A changed value (nullopt: the key deleted), already in the mirror, on its way to the disk.
    void save(std::string_view key, std::optional<MemoryStore::Value> value);
    bool flush_pending();
    // Replaces a read-only (or missing) connection with a writable one; false when none opens.
    bool reconnect();
    int prepare_writes();
    void set_trouble(SaveTrouble trouble, const std::string& reason);
    void report(const std::string& line);

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    MemoryStore mirror_;
    std::map<std::string, std::optional<MemoryStore::Value>, std::less<>> pending_;
    SaveTrouble trouble_ = SaveTrouble::none;
    // The connection cannot write (opened read-only): writes wait for reconnect().
    bool read_only_ = false;
    // A missing or read-only connection may be replaced: the mirror holds what the file holds
    // (rows loaded read-only, or no file at all), so saving the pending changes over it loses
    // nothing. Never for a file that could not be read.
    bool may_reconnect_ = false;
    SqliteStoreOptions options_;
};

}  // namespace kvx
