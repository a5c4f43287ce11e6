// Preloaded into the program by tests that hold its flushes to disk back or
// make them fail: every fsync and fdatasync of the process first reads the
// mode file named by CORVAN_FLUSH_MODE_FILE. "hold" waits until the mode
// changes, "fail" fails with EIO, anything else (or no file) flushes. Each
// flush that was held or failed appends a line to CORVAN_FLUSH_LOG_FILE.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char flushControlMode()
{
    const char *path = std::getenv("CORVAN_FLUSH_MODE_FILE");
    if (!path)
        return 'p';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 'p';
    char mode = 'p';
    if (::read(fd, &mode, 1) != 1)
        mode = 'p';
    ::close(fd);
    return mode;
}

void flushControlNote(const char *line)
{
    const char *path = std::getenv("CORVAN_FLUSH_LOG_FILE");
    if (!path)
        return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write: lines of several threads never mix.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, std::strlen(line));
    ::close(fd);
}

// True when the flush may go on, false (errno EIO) when it fails.
bool flushControlAllows()
{
    bool isNoted = false;
    for (;;) {
        const char mode = flushControlMode();
        if (mode == 'h') {
            if (!isNoted)
                flushControlNote("held\n");
            isNoted = true;
            ::usleep(2000);
            continue;
        }
        if (mode == 'f') {
            flushControlNote("failed\n");
            errno = EIO;
            return false;
        }
        return true;
    }
}

using FlushFunction = int (*)(int);

FlushFunction flushControlNext(const char *name)
{
    return reinterpret_cast<FlushFunction>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const FlushFunction next = flushControlNext("fsync");
    return flushControlAllows() ? next(fd) : -1;
}

extern "C" int fdatasync(int fd)
{
    static const FlushFunction next = flushControlNext("fdatasync");
    return flushControlAllows() ? next(fd) : -1;
}
