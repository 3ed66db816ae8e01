/*
 * Translates SQLite result codes and system errors into a fault kind, a trouble kind for the
 * player and a one-line reason. A failed open passes through fail_rc, which collects the messages
 * while the connection still exists, and then fail, which closes it; the caller must not use its
 * db pointer after either.
 */
#include "platform/store/sqlite_attempt.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kvx::sqlite {

namespace {

// The reason goes into one log line: SQLite's integrity report can run to many.
std::string one_line(std::string text) {
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

}  // namespace

Fault classify(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Fault::damaged;
        default:
            // Busy files, I/O errors and unlisted codes land here, so a file is called damaged
            // only on a code that says so.
            return Fault::unusable;
    }
}

Attempt fail(sqlite3* db, Fault fault, const std::string& reason) {
    sqlite3_close(db);
    return {nullptr, fault, one_line(reason)};
}

Attempt fail_rc(sqlite3* db, int rc, const std::string& path) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int os_error = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_CANTOPEN && !path.empty()) {
        // A result of 0 means the look found nothing wrong, and SQLite's own system error is kept.
        if (const int real = write_access_error(path)) os_error = real;
    }
    if (os_error != 0) reason += std::string(": ") + std::strerror(os_error);
    return fail(db, classify(rc), reason);
}

int write_access_error(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const std::string folder = dir.empty() ? "." : dir;
    struct statvfs vfs {};
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return EROFS;
    // An existing file is judged by its own permissions. A missing one must be created, which
    // needs write and search permission on the folder.
    if (::access(path.c_str(), F_OK) == 0)
        return ::access(path.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

SaveTrouble save_trouble(sqlite3* db, int rc) {
    const int os_error = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_FULL || os_error == ENOSPC || os_error == EDQUOT)
        return SaveTrouble::disk_full;
    if ((rc & 0xff) == SQLITE_READONLY || os_error == EROFS || os_error == EACCES ||
        os_error == EPERM)
        return SaveTrouble::read_only;
    return SaveTrouble::other;
}

std::string write_reason(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int os_error = db ? sqlite3_system_errno(db) : 0;
    // ENOENT is left out because it usually comes from a probe for a missing journal and would
    // mislead in the log.
    if (os_error != 0 && os_error != ENOENT) reason += std::string(": ") + std::strerror(os_error);
    return one_line(reason);
}

int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The text belongs to the statement, so it is copied before finalize. SQL NULL becomes
            // an empty string, while a query without rows leaves out as the caller set it.
            out = text ? text : "";
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace kvx::sqlite
