/*
 * Opens one named folder under a parent directory and does all later file work relative to that
 * descriptor, so renaming or replacing the path afterwards does not redirect it. open() takes the
 * descriptor and explains a refusal; the file methods give up when _fd is negative, and those that
 * look up a name themselves use AT_SYMLINK_NOFOLLOW, so a link is judged as a link. Reading,
 * writing and clearing temporaries are handed to descriptor-based helpers.
 */
#include "engine/platform/subfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine::platform {

Subfolder Subfolder::open(const std::string& parent, const std::string& name, Mode mode, std::string& error) {
    error.clear();
    // An empty parent means the current directory: the name "backup" gives "backup/", while the
    // parent "/data" gives "/data/backup/".
    const std::string parentPath = parent.empty() || parent.back() == '/' ? parent : parent + "/";
    const std::string path = parentPath + name + "/";
    if (!isPlainName(name)) {
        error = "not a folder name: \"" + name + "\"";
        return {};
    }
    const int parentFd =
        ::open(parentPath.empty() ? "." : parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        // With Mode::Existing a missing parent just means that the folder is missing too, so error
        // stays empty.
        if (errno != ENOENT || mode == Mode::Create) {
            error = "cannot open " + parentPath + ": " + std::strerror(errno);
        }
        return {};
    }
    // EEXIST is accepted because the folder may be there from an earlier call; whether the entry
    // really is a folder is settled by the openat below.
    if (mode == Mode::Create && ::mkdirat(parentFd, name.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        ::close(parentFd);
        return {};
    }
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved now, since fstatat and close may overwrite errno before it is looked at.
    const int openError = errno;
    struct stat info {};
    // Serves only to explain a failed open; whether the folder is taken depends on fd alone.
    const bool found = ::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(parentFd);
    if (fd >= 0) {
        return Subfolder(fd, path);
    }
    if (!found && openError == ENOENT && mode == Mode::Existing) {
        return {};
    }
    if (found && S_ISLNK(info.st_mode)) {
        error = parentPath + name + " is a link, not a folder of the game's; it is left alone";
    } else if (found && !S_ISDIR(info.st_mode)) {
        error = parentPath + name + " is not a folder; it is left alone";
    } else {
        error = "cannot open " + path + ": " + std::strerror(openError);
    }
    return {};
}

Subfolder::~Subfolder() {
    if (_fd >= 0) {
        ::close(_fd);
    }
}

// Leaves -1 in other so that its destructor does not close the descriptor now owned here.
Subfolder::Subfolder(Subfolder&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _path(std::move(other._path)) {}

Subfolder& Subfolder::operator=(Subfolder&& other) noexcept {
    // Without this check a self-move would close the descriptor and go on holding its number.
    if (this != &other) {
        if (_fd >= 0) {
            ::close(_fd);
        }
        _fd = std::exchange(other._fd, -1);
        _path = std::move(other._path);
    }
    return *this;
}

std::vector<std::string> Subfolder::fileNames() const {
    std::vector<std::string> names;
    if (_fd < 0) {
        return names;
    }
    // The listing reads through a descriptor of its own, so that this one keeps its place.
    const int listed = ::openat(_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns listed and closedir closes it; on failure it has to be closed by
    // hand.
    DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!folder) {
        if (listed >= 0) {
            ::close(listed);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        // Also drops "." and "..", which are folders. The names come in readdir order, unsorted.
        if (isRegularFile(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    return names;
}

bool Subfolder::has(const std::string& name) const {
    struct stat info {};
    return _fd >= 0 && isPlainName(name) && ::fstatat(_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// On a false answer size is left as it was, so callers must look at the result first.
bool Subfolder::isRegularFile(const std::string& name, size_t* size) const {
    struct stat info {};
    if (_fd < 0 || !isPlainName(name) || ::fstatat(_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    if (size) {
        *size = static_cast<size_t>(info.st_size);
    }
    return true;
}

ReadResult Subfolder::read(const std::string& name, size_t maxBytes, std::string& out,
                           std::string& error) const {
    if (_fd < 0 || !isPlainName(name)) {
        error = "not a file of " + _path + ": \"" + name + "\"";
        return ReadResult::Failed;
    }
    return readRegularFileAt(_fd, name, _path + name, maxBytes, out, error);
}

bool Subfolder::write(const std::string& name, std::string_view bytes, std::string& error) const {
    if (_fd < 0) {
        error = "the folder " + _path + " is not open";
        return false;
    }
    return writeFileAtomicallyAt(_fd, name, _path + name, bytes, error);
}

bool Subfolder::remove(const std::string& name, std::string& error) const {
    struct stat info {};
    if (_fd < 0 || !isPlainName(name) || ::fstatat(_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = "no file " + _path + name;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = _path + name + " is a folder";
        return false;
    }
    if (::unlinkat(_fd, name.c_str(), 0) != 0) {
        error = "cannot remove " + _path + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int Subfolder::removeLeftTemporaries() const {
    return _fd < 0 ? 0 : removeLeftTemporariesAt(_fd);
}

}  // namespace engine::platform
