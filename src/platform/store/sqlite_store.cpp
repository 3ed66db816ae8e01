#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include "platform/store/sqlite_schema.h"

namespace kvx {

namespace schema = sqlite_schema;

namespace {

// Binds outside text by length; an empty view may carry a null pointer, which SQLite would bind
// as NULL rather than as "".
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs a write statement once and makes it ready for the next call. Returns "" once committed,
// else SQLite's reason.
std::string run(sqlite3_stmt* stmt, int bind_rc) {
    std::string error;
    if (bind_rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
        error = sqlite3_errmsg(sqlite3_db_handle(stmt));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return error;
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
    sqlite3_finalize(put_);
    sqlite3_finalize(erase_);
    put_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteStore::adopt(sqlite3* db, std::string& reason) {
    db_ = db;
    sqlite3_stmt* load = nullptr;
    int rc = sqlite3_prepare_v2(db_, schema::put_sql, -1, &put_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, schema::erase_sql, -1, &erase_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, schema::load_sql, -1, &load, nullptr);
    int skipped = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
            if (!read_row(load, mirror_)) ++skipped;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db_);
    sqlite3_finalize(load);
    if (rc != SQLITE_OK) {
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

void SqliteStore::write_failed(std::string_view what, std::string_view key,
                               const std::string& reason) {
    log_.error("Store: could not " + std::string(what) + " \"" + std::string(key) + "\" in " +
               path_ + " (" + reason + "); the stored value is unchanged");
}

bool SqliteStore::put(std::string_view key, const MemoryStore::Value& value) {
    if (!db_) return true;
    int rc = bind_text(put_, 1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, schema::int_type);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 3, *i);
    } else {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, schema::string_type);
        if (rc == SQLITE_OK) rc = bind_text(put_, 3, std::get<std::string>(value));
    }
    const std::string error = run(put_, rc);
    if (error.empty()) return true;
    write_failed("save", key, error);
    return false;
}

void SqliteStore::set_int(std::string_view key, int32_t value) {
    const MemoryStore::Value* old = mirror_.find(key);
    if (old && *old == MemoryStore::Value(value)) return;
    MemoryStore::Value v(value);
    if (put(key, v)) mirror_.set(key, std::move(v));
}

void SqliteStore::set_string(std::string_view key, std::string_view value) {
    const MemoryStore::Value* old = mirror_.find(key);
    if (old) {
        const auto* s = std::get_if<std::string>(old);
        if (s && *s == value) return;
    }
    MemoryStore::Value v{std::string(value)};
    if (put(key, v)) mirror_.set(key, std::move(v));
}

void SqliteStore::delete_key(std::string_view key) {
    if (!mirror_.has_key(key)) return;
    if (db_) {
        const std::string error = run(erase_, bind_text(erase_, 1, key));
        if (!error.empty()) {
            write_failed("delete", key, error);
            return;
        }
    }
    mirror_.delete_key(key);
}

}  // namespace kvx
