/*
 * Resolves asset names against an ordered directory list, loads whole files and holds the writable
 * directory. Directories are normalised on the way in, so lookups can simply join directory and
 * name; both loading methods go through the same lookup as the existence check. One mutex guards
 * the search paths and the writable path, and file contents are read after it is released.
 * Replacing a file is delegated to the free function of the platform namespace.
 */
#include "engine/platform/file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/base/service.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/file_io.h"

namespace engine::platform {

namespace {

// Follows links, so a link to a regular file counts as a file here; directories and pipes do not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // The size is only a hint for reserving memory. The loop below reads until end of file, so a
    // file that reports size 0 or changes its length is still read to its end.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        out.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            // Drops the part already read, so a failed read is not taken for a short file.
            out.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    ::close(fd);
    return true;
}

}  // namespace

namespace {
engine::ServiceSlot<FileService>& slot() {
    static engine::ServiceSlot<FileService> slot([] { return std::make_unique<FileService>(); });
    return slot;
}
}  // namespace

FileService& FileService::getInstance() {
    return slot().get();
}

void FileService::setInstance(FileService* instance) {
    slot().install(instance);
}

void FileService::resetInstance() {
    slot().reset();
}

FileService::FileService() = default;

std::string FileService::asDirectory(const std::string& path) {
    // An empty path stays empty instead of becoming "/". As a search path it leaves the bare name,
    // looked up from the current directory; as the writable path it means unset.
    if (path.empty()) {
        return path;
    }
    // Relative directories are taken from the current directory once, here: a path found through them
    // is then absolute, and looking it up again (as readers of found paths do) finds the same file.
    std::string directory = path;
    // With "/game/bin" as the current directory, "../data" becomes "/game/data" here and
    // "/game/data/" below. If the current directory cannot be determined, the relative form is
    // kept.
    if (directory.front() != '/') {
        std::error_code failure;
        std::filesystem::path absolute = std::filesystem::absolute(directory, failure);
        if (!failure) {
            directory = absolute.lexically_normal().string();
        }
    }
    if (directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

void FileService::setSearchPaths(std::vector<std::string> paths) {
    // Done before locking, so the filesystem queries in asDirectory do not hold up other threads.
    for (auto& path : paths) {
        path = asDirectory(path);
    }
    std::lock_guard lock(_mutex);
    _searchPaths = std::move(paths);
}

void FileService::addSearchPath(const std::string& path, bool front) {
    std::string directory = asDirectory(path);
    std::lock_guard lock(_mutex);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), std::move(directory));
    } else {
        _searchPaths.push_back(std::move(directory));
    }
}

std::vector<std::string> FileService::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

std::string FileService::fullPathForFilename(const std::string& name) const {
    // A NUL would end the name early at c_str(), and the check would then be about a different
    // file from the one named.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return "";
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : "";
    }
    // Held during the whole search, so the list cannot change while it is walked; a thread
    // changing the paths waits until the lookup is done.
    std::lock_guard lock(_mutex);
    if (_searchPaths.empty()) {
        return isRegularFile(name) ? name : "";
    }
    for (const auto& directory : _searchPaths) {
        // No separator is needed, because asDirectory made each non-empty directory end in "/".
        // With "/game/mod/" ahead of "/game/base/", a file present in both is taken from
        // "/game/mod/".
        std::string candidate = directory + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

bool FileService::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

std::vector<uint8_t> FileService::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    // A name that resolves to nothing is passed over without a log line; the warning is for a file
    // that was found but could not be read.
    if (!path.empty() && !readWhole(path, data)) {
        log::warning("files: cannot read %s: %s", path.c_str(), std::strerror(errno));
    }
    return data;
}

std::string FileService::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

void FileService::setWritablePath(const std::string& dir) {
    std::string directory = asDirectory(dir);
    if (!directory.empty()) {
        // An existing directory is not an error for create_directories. When creation fails, the
        // path is still stored after the warning, and later writes below it report their own
        // errors.
        std::error_code failure;
        std::filesystem::create_directories(directory, failure);
        if (failure) {
            log::warning("files: cannot create the writable directory %s: %s", directory.c_str(),
                         failure.message().c_str());
        }
    }
    std::lock_guard lock(_mutex);
    _writablePath = std::move(directory);
}

const std::string& FileService::getWritablePath() const {
    std::lock_guard lock(_mutex);
    return _writablePath;
}

bool FileService::writeFileAtomically(const std::string& fullPath, std::span<const uint8_t> bytes,
                                      std::string& error) {
    // The qualification selects the free function; without it the name would find this member. The
    // bytes are viewed as characters, not copied.
    return platform::writeFileAtomically(
        fullPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace engine::platform
