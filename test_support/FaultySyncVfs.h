#pragma once

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

// The disk under SQLite, as tests need it to misbehave: installed as the
// default VFS of the process, it passes everything to the real one, but its
// syncs can be made to fail (a COMMIT then fails as on a dying disk) or to
// wait until the test lets them go (a COMMIT held back). Install it before
// the database is opened; it stays for the life of the process. Links
// SQLite::SQLite3.
class FaultySyncVfs
{
public:
    enum class Mode { Pass, Fail, Hold };

    static void install()
    {
        static const bool installed = [] {
            sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
            self().m_real = real;
            sqlite3_vfs &vfs = self().m_vfs;
            vfs = *real;
            vfs.zName = "faulty-sync";
            vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
            vfs.xOpen = &open;
            return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
        }();
        (void)installed;
    }

    static void setMode(Mode mode)
    {
        {
            const std::lock_guard lock(self().m_mutex);
            self().m_mode = mode;
        }
        self().m_changed.notify_all();
    }
    // Syncs waiting in Hold mode, over the life of the process.
    static int heldSyncs() { return self().m_heldSyncs.load(); }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file *real;
    };

    static FaultySyncVfs &self()
    {
        static FaultySyncVfs instance;
        return instance;
    }
    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        auto *wrapper = reinterpret_cast<File *>(file);
        wrapper->real = reinterpret_cast<sqlite3_file *>(wrapper + 1);
        wrapper->base.pMethods = nullptr;
        const int result = self().m_real->xOpen(self().m_real, name, wrapper->real, flags, outFlags);
        // The unix files all have version 3 methods.
        if (wrapper->real->pMethods && wrapper->real->pMethods->iVersion >= 3)
            wrapper->base.pMethods = methods();
        return result;
    }

    static int sync(sqlite3_file *file, int flags)
    {
        std::unique_lock lock(self().m_mutex);
        if (self().m_mode == Mode::Hold) {
            ++self().m_heldSyncs;
            self().m_changed.wait(lock, [] { return self().m_mode != Mode::Hold; });
        }
        if (self().m_mode == Mode::Fail)
            return SQLITE_IOERR_FSYNC;
        lock.unlock();
        return real(file)->pMethods->xSync(real(file), flags);
    }

    // Each call goes on to the real file's own methods.
    static const sqlite3_io_methods *methods()
    {
        static const sqlite3_io_methods wrapped = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); };
            m.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), b, n, o);
            };
            m.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            };
            m.xTruncate = [](sqlite3_file *f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
            m.xSync = &sync;
            m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *s) { return real(f)->pMethods->xFileSize(real(f), s); };
            m.xLock = [](sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            m.xUnlock = [](sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
            m.xCheckReservedLock = [](sqlite3_file *f, int *o) {
                return real(f)->pMethods->xCheckReservedLock(real(f), o);
            };
            m.xFileControl = [](sqlite3_file *f, int o, void *a) {
                return real(f)->pMethods->xFileControl(real(f), o, a);
            };
            m.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file *f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            m.xShmMap = [](sqlite3_file *f, int p, int s, int e, void volatile **o) {
                return real(f)->pMethods->xShmMap(real(f), p, s, e, o);
            };
            m.xShmLock = [](sqlite3_file *f, int o, int n, int l) {
                return real(f)->pMethods->xShmLock(real(f), o, n, l);
            };
            m.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file *f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
            m.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) {
                return real(f)->pMethods->xFetch(real(f), o, n, p);
            };
            m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            };
            return m;
        }();
        return &wrapped;
    }

    sqlite3_vfs *m_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Mode m_mode = Mode::Pass;
    std::atomic<int> m_heldSyncs = 0;
};
