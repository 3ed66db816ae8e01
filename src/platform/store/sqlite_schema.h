#pragma once

// The on-disk form of the store, shared by the SQLite backend's source files. Version 1; a later
// version adds a migration step from the recorded user_version and never changes these forms.
namespace kvx::sqlite_schema {

// Values of the `type` column.
constexpr int int_type = 0;
constexpr int string_type = 1;

// One row per key. The check keeps every row readable as exactly one int32 or one string.
constexpr const char* create_sql =
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL,"
    " CHECK ((type = 0 AND typeof(value) = 'integer'"
    "         AND value BETWEEN -2147483648 AND 2147483647)"
    "     OR (type = 1 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

constexpr const char* put_sql = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* erase_sql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* load_sql = "SELECT key, type, value FROM kv";

}  // namespace kvx::sqlite_schema
