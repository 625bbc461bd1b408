/*
 * Opens the lock file, checks it and takes a non-blocking exclusive flock, keeping the descriptor
 * only on success so that closing it in the destructor releases the lock.
 */
#include "desktop/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

DataDirectoryLock::~DataDirectoryLock() {
    if (_fd >= 0) {
        ::close(_fd);
    }
}

bool DataDirectoryLock::acquire(const std::string& directory, std::string& error) {
    const std::string path = directory + "/" + FILE_NAME;
    // O_NOFOLLOW makes the open fail on a symbolic link in the file's place. O_CLOEXEC keeps a
    // program started later from holding the lock on after this process ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot lock the data directory " + directory + ": " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot lock the data directory " + directory + ": " + path + " is not a regular file";
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        _heldElsewhere = errno == EWOULDBLOCK;
        error = errno == EWOULDBLOCK
                    ? "another coinkeep is running on the data directory " + directory
                    : "cannot lock the data directory " + directory + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

}  // namespace desktop
