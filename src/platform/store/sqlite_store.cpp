/*
 * Serves a key-value map from memory and carries each change into one SQLite table. adopt() fills
 * the mirror from the file; after that a setter updates the mirror first and hands the new value
 * to save(), which writes it at once or parks it in pending_. Parked changes leave together
 * through flush_pending(), reached from the next changed key or from retry_pending(). The two
 * write statements are prepared once and reused, so every run has to leave them reset and unbound.
 */
#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cstdio>

#include "platform/store/sqlite_attempt.h"
#include "platform/store/sqlite_schema.h"

namespace kvx {

namespace schema = sqlite_schema;

namespace {

// Binds outside text by length; an empty view may carry a null pointer, which SQLite would bind
// as NULL rather than as "".
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() ? text.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the caller's bytes must stay
    // alive until run() has stepped the statement and cleared its bindings.
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs a write statement once and makes it ready for the next call: SQLITE_OK once committed,
// else the extended result code.
int run(sqlite3_stmt* stmt, int bind_rc) {
    int rc = bind_rc;
    // A failed bind skips the step but still reaches the reset below, so the statement stays
    // usable for the next write.
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(sqlite3_db_handle(stmt));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

// A row that does not hold exactly one int32 or one string (edited by hand) is skipped.
bool read_row(sqlite3_stmt* stmt, MemoryStore& into) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!key || sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return false;
    std::string_view key_view(key, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_int(stmt, 1);
    const int value_type = sqlite3_column_type(stmt, 2);
    if (type == schema::int_type && value_type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        // Checked before narrowing: 2147483648 is skipped here, where the cast would turn it into
        // -2147483648.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        into.set(key_view, static_cast<int32_t>(v));
        return true;
    }
    if (type == schema::string_type && value_type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        into.set(key_view,
                 std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
        return true;
    }
    return false;
}

}  // namespace

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::close() {
    // Statements go before the connection, because sqlite3_close refuses while any are left.
    // Finalizing null does nothing, so this also works after a half-finished prepare_writes() and
    // when called twice.
    sqlite3_finalize(put_);
    sqlite3_finalize(erase_);
    put_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteStore::prepare_writes() {
    int rc = sqlite3_prepare_v2(db_, schema::put_sql, -1, &put_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, schema::erase_sql, -1, &erase_, nullptr);
    return rc;
}

int SqliteStore::adopt(sqlite3* db, std::string& reason) {
    db_ = db;
    sqlite3_stmt* load = nullptr;
    int rc = prepare_writes();
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, schema::load_sql, -1, &load, nullptr);
    int skipped = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
            if (!read_row(load, mirror_)) ++skipped;
        }
        // The loop ends on SQLITE_DONE or on an error; only the first means that all rows were
        // read.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // The message belongs to the connection, so it is copied before the finalize and close()
    // below.
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db_);
    sqlite3_finalize(load);
    if (rc != SQLITE_OK) {
        // Drops the rows read before the failure, so the mirror never passes for a complete load.
        mirror_.clear();
        close();
        return rc;
    }
    if (skipped > 0) {
        log_.error("Store: " + path_ + ": " + std::to_string(skipped) +
                   " entries hold no int or string value; ignored");
    }
    return SQLITE_OK;
}

void SqliteStore::report(const std::string& line) {
    log_.error(line);
    if (options_.echo_errors_to_stderr) std::fprintf(stderr, "%s\n", line.c_str());
}

void SqliteStore::set_trouble(SaveTrouble trouble, const std::string& reason) {
    // Only a change of state is logged, so a retry that fails the same way every few seconds stays
    // silent.
    if (trouble == trouble_) return;
    const bool first = trouble_ == SaveTrouble::none;
    trouble_ = trouble;
    if (trouble == SaveTrouble::none) {
        log_.info("Store: progress is saved again to " + path_);
        if (options_.echo_errors_to_stderr)
            std::fprintf(stderr, "Store: progress is saved again to %s\n", path_.c_str());
        return;
    }
    report("Store: progress can't be saved to " + path_ + " (" + reason + "); " +
           (first ? "keeping the changes in memory and trying again every few seconds"
                  : "still trying"));
}

int SqliteStore::put(std::string_view key, const MemoryStore::Value& value) {
    // The first failing bind code is carried through the checks below to run(), which returns it
    // without stepping.
    int rc = bind_text(put_, 1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, schema::int_type);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 3, *i);
    } else {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, schema::string_type);
        if (rc == SQLITE_OK) rc = bind_text(put_, 3, std::get<std::string>(value));
    }
    return run(put_, rc);
}

int SqliteStore::erase(std::string_view key) {
    return run(erase_, bind_text(erase_, 1, key));
}

void SqliteStore::save(std::string_view key, std::optional<MemoryStore::Value> value) {
    if (!db_ && !may_reconnect_) return;  // in memory for good: already reported at open
    // The direct write is taken only while nothing waits. Otherwise an older pending value of the
    // same key could be written later, over this newer one.
    if (pending_.empty() && db_ && !read_only_) {
        const int rc = value ? put(key, *value) : erase(key);
        if (rc == SQLITE_OK) return;
        pending_.emplace(std::string(key), std::move(value));
        set_trouble(sqlite::save_trouble(db_, rc), sqlite::write_reason(db_, rc));
        return;
    }
    // Waiting writes go first, in the same transaction as this one. Reconnecting (which checks
    // the whole file) is left to retry_pending's few seconds.
    pending_.insert_or_assign(std::string(key), std::move(value));
    // pending_ holds one entry per key: setting a key to 1 and then 2 while the disk refuses
    // leaves only the 2 to write.
    if (db_ && !read_only_) flush_pending();
}

bool SqliteStore::flush_pending() {
    if (pending_.empty()) return true;
    if ((!db_ || read_only_) && !reconnect()) return false;
    // One transaction: a kill in the middle keeps all of the pending changes or none.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
        rc = it->second ? put(it->first, *it->second) : erase(it->first);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Trouble and reason are read before the ROLLBACK, which would replace the connection's
        // error state.
        const SaveTrouble trouble = sqlite::save_trouble(db_, rc);
        const std::string reason = sqlite::write_reason(db_, rc);
        // Autocommit is still on when BEGIN failed, and on again when SQLite rolled back by itself
        // after the error; then there is no transaction to end.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        set_trouble(trouble, reason);
        return false;
    }
    // Emptied only after the COMMIT succeeded; every failure above leaves the whole set for the
    // next try.
    pending_.clear();
    set_trouble(SaveTrouble::none, std::string());
    return true;
}

bool SqliteStore::retry_pending() {
    if (!pending_.empty()) return flush_pending();
    // Nothing to save yet, but the notice is up: see whether the folder takes writes now.
    if (trouble_ != SaveTrouble::none && (!db_ || read_only_) && reconnect())
        set_trouble(SaveTrouble::none, std::string());
    return true;
}

void SqliteStore::set_int(std::string_view key, int32_t value) {
    const MemoryStore::Value* old = mirror_.find(key);
    // The comparison includes the type, so a string "5" is replaced by the int 5. An absent key
    // set to 0 is stored too, although it already reads as 0.
    if (old && *old == MemoryStore::Value(value)) return;
    mirror_.set(key, value);
    save(key, MemoryStore::Value(value));
}

void SqliteStore::set_string(std::string_view key, std::string_view value) {
    const MemoryStore::Value* old = mirror_.find(key);
    if (old) {
        // Null when the key holds an int; the string then replaces it.
        const auto* s = std::get_if<std::string>(old);
        if (s && *s == value) return;
    }
    mirror_.set(key, std::string(value));
    save(key, MemoryStore::Value(std::string(value)));
}

void SqliteStore::delete_key(std::string_view key) {
    // An absent key causes no write and adds no pending entry.
    if (!mirror_.has_key(key)) return;
    mirror_.delete_key(key);
    save(key, std::nullopt);
}

}  // namespace kvx
