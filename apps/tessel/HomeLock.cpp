/*
 * Lets one process at a time use a home, through an exclusive flock on a file in it.
 * HomeLock::take opens and locks the file, checks that the home can be written, and only then
 * records its process id, so a failed attempt leaves the holder's id intact. The lock lives as
 * long as the open descriptor, which the HomeLock object owns and closes.
 */
#include "HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace tessel {

namespace {

// These errors are put down to a read-only home; other errors are reported with the system's own
// text.
bool refusedForWriting(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The process id the holder wrote, or empty.
std::string holderOf(int fd)
{
    // The file may be empty or hold something else, so the text counts only when all of it is
    // digits. Otherwise the message goes without a process id.
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, got > 0 ? size_t(got) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

std::string inUse(const std::string& home, int fd)
{
    const std::string pid = holderOf(fd);
    return "the home " + home + " is in use by another tessel" + (pid.empty() ? "" : " (process " + pid + ")") +
           "; one home serves one tessel at a time: stop that one, or give another --home";
}

std::string readOnly(const std::string& home)
{
    return "the home " + home + " is read-only: tessel keeps its settings, data and local peers' store there; "
           "make it writable or give another --home";
}

}  // namespace

HomeLock HomeLock::take(const std::string& home, std::string& error)
{
    const std::string path = (std::filesystem::path(home) / kLockFile).string();
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and with it the lock.
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && refusedForWriting(errno)) {
        // A home that cannot be written may still be held by another tessel: that is said first.
        const int seen = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // A shared lock is refused while another process holds the exclusive one, and two
        // processes asking at once do not block each other. If it is granted, the close below
        // gives it up.
        if (seen >= 0 && ::flock(seen, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            error = inUse(home, seen);
        else
            error = readOnly(home);
        if (seen >= 0)
            ::close(seen);
        return {};
    }
    if (fd < 0) {
        error = "cannot lock the home " + home + " (" + path + ": " + std::strerror(errno) + ")";
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The holder's id is read through this descriptor, so the close has to come after it.
        error = errno == EWOULDBLOCK ? inUse(home, fd)
                                     : "cannot lock the home " + home + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return {};
    }
    // From here on the object owns the descriptor, and each early return closes it and releases
    // the lock.
    HomeLock lock(fd);
    // The lock file may be left from an earlier run in a home made read-only since.
    if (::faccessat(AT_FDCWD, home.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && refusedForWriting(errno)) {
        error = readOnly(home);
        return {};
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first because a shorter id would leave the tail of a longer one: "99" written over
    // "12345" would read as "99", a line break and "45", which holderOf rejects.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        error = refusedForWriting(errno) ? readOnly(home)
                                         : "cannot write " + path + " (" + std::strerror(errno) + ")";
        return {};
    }
    return lock;
}

// Closing the descriptor releases the lock. The file stays, since removing it could let two
// processes each lock a different file under the same name.
HomeLock::~HomeLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left at -1, so one object alone closes the descriptor.
HomeLock::HomeLock(HomeLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept
{
    if (this != &other) {
        // A lock this object already holds is released before it takes over the other.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

}  // namespace tessel
