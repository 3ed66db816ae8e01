#pragma once

#include <sqlite3.h>

#include <string>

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
inline Attempt ready(sqlite3* db) {
    return {db, Fault::none, std::string()};
}
// Closes the connection; the reason is cut to one log line.
Attempt fail(sqlite3* db, Fault fault, const std::string& reason);
// The same from a result code, with SQLite's message and the system's error where there is one.
Attempt fail_rc(sqlite3* db, int rc);
// First column of the first row of a constant query.
int query_text(sqlite3* db, const char* sql, std::string& out);

}  // namespace kvx::sqlite
