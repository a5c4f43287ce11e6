// Preloaded into the program by tests that hold its flushes to disk back or
// make them fail: every fsync and fdatasync of the process first reads the
// mode file named by CORVAN_FLUSH_MODE_FILE. "hold" waits until the mode
// changes ("hold TEXT" only for files whose path contains TEXT), "fail"
// fails with EIO ("fail TEXT" likewise), anything else (or no file)
// flushes. Each
// flush that was held or failed appends a line to CORVAN_FLUSH_LOG_FILE.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The mode's letter; a "hold" or "fail" followed by a space and a text
// holds or fails only the flushes of files whose path contains that text
// (in *pathPart).
char flushControlMode(char *pathPart, size_t pathPartSize)
{
    pathPart[0] = '\0';
    const char *path = std::getenv("CORVAN_FLUSH_MODE_FILE");
    if (!path)
        return 'p';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 'p';
    char content[256] = {};
    const ssize_t length = ::read(fd, content, sizeof content - 1);
    ::close(fd);
    if (length < 1)
        return 'p';
    const char *space = std::strchr(content, ' ');
    if (space && (content[0] == 'h' || content[0] == 'f')) {
        std::strncpy(pathPart, space + 1, pathPartSize - 1);
        pathPart[pathPartSize - 1] = '\0';
    }
    return content[0];
}

// Whether the file open as fd has a path that contains the text.
bool flushControlPathContains(int fd, const char *part)
{
    char link[64];
    char target[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 && std::strstr(target, part) != nullptr;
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
bool flushControlAllows(int fd)
{
    bool isNoted = false;
    for (;;) {
        char pathPart[256];
        const char mode = flushControlMode(pathPart, sizeof pathPart);
        if (mode == 'h' && (pathPart[0] == '\0' || flushControlPathContains(fd, pathPart))) {
            if (!isNoted)
                flushControlNote("held\n");
            isNoted = true;
            ::usleep(2000);
            continue;
        }
        if (mode == 'f' && (pathPart[0] == '\0' || flushControlPathContains(fd, pathPart))) {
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
    return flushControlAllows(fd) ? next(fd) : -1;
}

extern "C" int fdatasync(int fd)
{
    static const FlushFunction next = flushControlNext("fdatasync");
    return flushControlAllows(fd) ? next(fd) : -1;
}
