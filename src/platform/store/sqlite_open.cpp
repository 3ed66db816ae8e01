#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/store/move_aside.h"
#include "platform/store/sqlite_attempt.h"
#include "platform/store/sqlite_schema.h"
#include "platform/store/sqlite_store.h"

namespace kvx {

namespace schema = sqlite_schema;

namespace {

using namespace kvx::sqlite;

int query_int(sqlite3* db, const char* sql, int& out) {
    std::string text = "0";
    const int rc = query_text(db, sql, text);
    out = std::atoi(text.c_str());
    return rc;
}

int create_schema(sqlite3* db) {
    const std::string sql =
        std::string("BEGIN IMMEDIATE;") + schema::create_sql +
        ";PRAGMA application_id = " + std::to_string(SqliteStore::application_id) +
        ";PRAGMA user_version = " + std::to_string(SqliteStore::schema_version) + ";COMMIT;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// Reads, never writes: an existing file must be ours, of a version we can read, and is left
// exactly as it was otherwise. `fresh` is set for a new, empty file, which still needs the schema.
Attempt inspect(sqlite3* db, bool& fresh) {
    int version = 0, app_id = 0, objects = 0;
    int rc = query_int(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA application_id", app_id);
    if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return fail_rc(db, rc);

    fresh = version == 0 && app_id == 0 && objects == 0;
    if (fresh) return ready(db);
    if (app_id != SqliteStore::application_id) {
        return fail(db, Fault::damaged, "it is not a KVX3 progress store");
    }
    if (version > SqliteStore::schema_version) {
        return fail(db, Fault::unusable,
                    "it has schema version " + std::to_string(version) +
                        ", newer than this game's " + std::to_string(SqliteStore::schema_version));
    }
    // Migrations from older versions go here; version 1 is the first.
    if (version < SqliteStore::schema_version) {
        return fail(db, Fault::damaged, "unknown schema version " + std::to_string(version));
    }
    for (const char* sql : {schema::load_sql, schema::put_sql, schema::erase_sql}) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            const Fault fault = (rc & 0xff) == SQLITE_ERROR ? Fault::damaged : classify(rc);
            return fail(db, fault, std::string("unexpected table layout: ") + sqlite3_errmsg(db));
        }
    }
    return ready(db);
}

// A file name as an SQLite URI path: everything but the plainest characters percent-encoded.
std::string uri_path(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// `snapshot`: reads the file as it stands, for a folder where nothing can be written, not even
// the journal's index (SQLite then cannot open a WAL database any other way). Only right when
// there is no journal beside the file, whose commits it would not see.
Attempt try_open(const std::string& path, const SqliteStoreOptions& options,
                 bool snapshot = false) {
    sqlite3* db = nullptr;
    int rc = snapshot ? sqlite3_open_v2(("file:" + uri_path(path) + "?immutable=1").c_str(), &db,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options.vfs)
                      : sqlite3_open_v2(path.c_str(), &db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options.vfs);
    if (rc != SQLITE_OK) return fail_rc(db, rc, path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busy_timeout_ms);

    // The file's structure only: a row that breaks the table's CHECK (edited by hand) is skipped
    // when loading, not a reason to set the whole file aside.
    std::string check;
    rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints = 1", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = query_text(db, "PRAGMA quick_check", check);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints = 0", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) return fail_rc(db, rc, path);
    if (check != "ok") return fail(db, Fault::damaged, "integrity check failed: " + check);

    bool fresh = false;
    Attempt checked = inspect(db, fresh);
    if (checked.fault != Fault::none) return checked;
    if (snapshot) return fresh ? fail(db, Fault::unusable, "it is empty") : ready(db);

    // WAL with synchronous=NORMAL: each commit is in the operating system's hands when the write
    // returns (see sqlite_store.h for why not FULL).
    std::string mode;
    rc = query_text(db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return fail_rc(db, rc, path);
    if (mode != "wal") return fail(db, Fault::unusable, "journal mode " + mode + " instead of wal");
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) rc = create_schema(db);
    if (rc != SQLITE_OK) return fail_rc(db, rc, path);
    return ready(db);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log) {
    return open(path, log, SqliteStoreOptions{});
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log,
                                               const SqliteStoreOptions& options) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    store->options_ = options;
    auto attempt = [&]() {
        Attempt a = try_open(path, options);
        if (a.fault == Fault::none) {
            const int rc = store->adopt(a.db, a.reason);
            if (rc != SQLITE_OK) a.fault = classify(rc);
        }
        return a;
    };
    // Whether the file is there before SQLite creates it: a folder that had no progress yet can
    // take the changes of this run later without overwriting anything.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    const std::string in_memory = "; working in memory, progress will not be saved";

    Attempt first = attempt();
    if (first.fault == Fault::none) {
        // SQLite falls back to reading only when the file or its folder cannot be written (a
        // read-only file system still holding the journal of a killed run).
        if (sqlite3_db_readonly(store->db_, "main") == 1) {
            store->read_only_ = true;
            store->may_reconnect_ = true;
            const int error = write_access_error(path);
            store->set_trouble(SaveTrouble::read_only,
                               std::string("opened read-only: ") +
                                   (error ? std::strerror(error) : "the file cannot be written"));
        }
        return store;
    }
    const std::string failed = "Store: " + path + " could not be opened (" + first.reason + ")";
    if (first.fault == Fault::unusable) {
        const int error = write_access_error(path);
        const bool read_only = error == EROFS || error == EACCES || error == EPERM;
        if (!existed && read_only) {
            // Nothing on disk to lose: the changes wait in memory until the folder is writable.
            store->may_reconnect_ = true;
            store->set_trouble(SaveTrouble::read_only, first.reason);
            return store;
        }
        std::error_code ec;
        const auto journal = std::filesystem::file_size(path + "-wal", ec);
        const bool no_journal = ec ? ec == std::errc::no_such_file_or_directory : journal == 0;
        if (read_only && no_journal) {
            // A read-only folder that holds no journal: the file alone is the whole progress.
            Attempt snapshot = try_open(path, options, true);
            if (snapshot.fault == Fault::none &&
                store->adopt(snapshot.db, snapshot.reason) == SQLITE_OK) {
                store->read_only_ = true;
                store->may_reconnect_ = true;
                store->set_trouble(SaveTrouble::read_only,
                                   std::string("opened read-only: ") + std::strerror(error));
                return store;
            }
        }
        store->report(failed + in_memory);
        store->trouble_ = read_only ? SaveTrouble::read_only : SaveTrouble::other;
        return store;
    }

    std::string move_error;
    const std::string moved = move_aside(path, std::time(nullptr), move_error);
    if (moved.empty()) {
        store->report(failed + " nor moved aside (" + move_error + ")" + in_memory);
        store->trouble_ = SaveTrouble::other;
        return store;
    }
    Attempt fresh = attempt();
    if (fresh.fault == Fault::none) {
        store->report(failed + "; moved aside to " + moved + ", starting fresh");
        return store;
    }
    store->report(failed + "; moved aside to " + moved +
                  ", but a fresh one could not be created (" + fresh.reason + ")" + in_memory);
    store->trouble_ = SaveTrouble::other;
    return store;
}

bool SqliteStore::reconnect() {
    if (!may_reconnect_) return false;
    // The old connection goes first: SQLite shares one journal index per file within a process,
    // and a read-only one would make the new connection read-only too.
    close();
    Attempt a = try_open(path_, options_);
    if (a.fault != Fault::none) return false;
    db_ = a.db;
    if (prepare_writes() != SQLITE_OK) {
        close();
        return false;
    }
    read_only_ = sqlite3_db_readonly(db_, "main") == 1;
    return !read_only_;
}

}  // namespace kvx
