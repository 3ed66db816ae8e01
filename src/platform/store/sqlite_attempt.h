#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/store/save_trouble.h"

namespace kvx::sqlite {

// What went wrong with a database file. Only a damaged one is moved aside: a file that is busy,
// unreadable or from a newer game is left exactly where it is.
enum class Fault { none, damaged, unusable };

// One try at opening a database: the connection, or why there is none.
struct Attempt {
    sqlite3* db = nullptr;
    Fault fault = Fault::none;
    std::string reason;
};

Fault classify(int rc);
// Why a write failed, for the player's notice, and the reason in words for the log.
SaveTrouble save_trouble(sqlite3* db, int rc);
std::string write_reason(sqlite3* db, int rc);
// The system's error that keeps the file at `path` from being opened for writing (EROFS for a
// read-only file system, EACCES, ...), found by looking: SQLite's own last error is often that
// of a later probe (a missing journal: "No such file or directory"). 0 when nothing is wrong.
int write_access_error(const std::string& path);
inline Attempt ready(sqlite3* db) {
    return {db, Fault::none, std::string()};
}
// Closes the connection; the reason is cut to one log line.
Attempt fail(sqlite3* db, Fault fault, const std::string& reason);
// The same from a result code, with SQLite's message and the system's error where there is one
// (for a file that cannot be opened, the real reason it cannot be written).
Attempt fail_rc(sqlite3* db, int rc, const std::string& path = std::string());
// First column of the first row of a constant query.
int query_text(sqlite3* db, const char* sql, std::string& out);

}  // namespace kvx::sqlite
