// An SQLite file layer over the system's own that can be told the disk is full: every write then
// fails as a full disk's would (SQLITE_FULL), until space is "freed". For the save-failure tests
// where no small file system can be mounted.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace kvx::test {

// Sits between SQLite and the default file layer: opening a file sets up a File with the real one
// behind it, and its methods pass each call on to that real file. The flag full_ belongs to the
// layer, not to a file, and is read at each write, so changing it also affects files that are
// already open. The constructor registers the layer under its name, which a connection gives to
// choose it. SQLite and the open files keep pointers into this object, so it must outlive the
// connections that use it.
class FullDiskVfs {
public:
    static constexpr const char* name = "kvx3-full-disk";

    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the system's own functions for whatever is not replaced
        // below, such as deleting a file.
        vfs_ = *real_;
        vfs_.zName = name;
        // SQLite allocates szOsFile bytes for each file it opens. The size has to cover both
        // structs, or the real xOpen would write past the end of the block.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = open;
        // The 0 means the layer does not become the default, so connections that don't name it are
        // unaffected.
        sqlite3_vfs_register(&vfs_, 0);
    }
    ~FullDiskVfs() { sqlite3_vfs_unregister(&vfs_); }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void set_full(bool on) { full_ = on; }

private:
    struct File {
        // Has to stay the first member: SQLite passes sqlite3_file pointers around, and as() casts
        // them straight back to File.
        sqlite3_file base;
        FullDiskVfs* owner;
        sqlite3_file* real;  // right after this struct, in the same allocation
    };

    static File* as(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return as(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* path, sqlite3_file* f, int flags, int* out) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* file = as(f);
        file->owner = self;
        // file + 1 is the address sizeof(File) bytes in, where the extra space asked for in
        // szOsFile begins.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // The real xOpen gets real_, not this layer, so it finds its own pAppData there.
        const int rc = self->real_->xOpen(self->real_, path, file->real, flags, out);
        // SQLite calls xClose after a failed open too if pMethods is set, so a null from the real
        // file is handed on as null.
        file->base.pMethods = file->real->pMethods ? &methods_for(file->real->pMethods) : nullptr;
        return rc;
    }

    // The real file's methods, with writes and growth refused while the disk is "full".
    static const sqlite3_io_methods& methods_for(const sqlite3_io_methods* real_methods) {
        static sqlite3_io_methods m;
        static const sqlite3_io_methods* from = nullptr;
        if (from != real_methods) {
            from = real_methods;
            // The copy also brings iVersion, which tells SQLite which of the later methods, such
            // as xShmMap and xFetch, it may call.
            m = *real_methods;
            // The lambdas capture nothing, as they must convert to plain C function pointers. What
            // they need is reached through the file pointer.
            m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), p, n, at);
            };
            m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                // The check comes before the real write, so a refused write leaves the real file
                // as it was.
                if (as(f)->owner->full_) return SQLITE_FULL;
                return real(f)->pMethods->xWrite(real(f), p, n, at);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
                return real(f)->pMethods->xTruncate(real(f), n);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                return real(f)->pMethods->xSync(real(f), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
                return real(f)->pMethods->xFileSize(real(f), n);
            };
            m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            m.xUnlock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xUnlock(real(f), l);
            };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int remove) {
                return real(f)->pMethods->xShmUnmap(real(f), remove);
            };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), at, n, p);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
        }
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    bool full_ = false;
};

}  // namespace kvx::test
