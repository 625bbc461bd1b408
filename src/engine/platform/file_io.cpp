/*
 * Reads, replaces and appends to files through POSIX descriptors, checking what was opened rather
 * than what a path seemed to name. The path versions of the functions open the directory, or use
 * the current one, and pass the work to the versions ending in At. Replacing a file goes through a
 * temporary beside it, whose name temporaryFileName builds and isTemporaryFileName recognises, so
 * the clean-up can find what an interrupted write left. Failures come back as a result and a
 * message, not as exceptions of their own.
 */
#include "engine/platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace engine::platform {

namespace {

// Reads errno, so it must be called before any close or unlink that could overwrite it.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Shared by the function that builds temporary names and the one that recognises them; the format
// after it must change in both together.
constexpr std::string_view TEMPORARY_MARK = ".tmp-";

// A write may take only part of the bytes: if 6 of 10 are taken, the next call starts at offset 6
// with 4 left. Interrupted calls are repeated; on any other failure errno is left for the caller's
// message.
bool writeAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(put);
    }
    return true;
}

// Why a file that was opened is not taken, or "" when it is a regular file.
std::string notRegular(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return "";
    }
    if (S_ISDIR(info.st_mode)) {
        return "is a directory";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "is a pipe, not a file";
    }
    return "is not a regular file";
}

}  // namespace

// NUL is refused because the system calls stop at it: a name of "a", NUL and "b" would reach the
// file "a".
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// For "save" the result looks like "save.tmp-1234-1-56789". The atomic counter separates calls
// within one process, the process id separates processes running together, and the ticks help
// against leftovers of an earlier process that had the same id.
std::string temporaryFileName(const std::string& path) {
    static std::atomic<uint64_t> counter{0};
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return path + std::string(TEMPORARY_MARK) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           "-" + std::to_string(ticks % 1000000);
}

// Looks from the last mark, so a temporary made for a name that itself contains the mark is still
// recognised. A name that begins with its only mark is refused, as nothing stands before it.
bool isTemporaryFileName(std::string_view name) {
    const size_t mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string_view::npos || mark == 0) {
        return false;
    }
    // Three numbers joined by "-": the process, the counter and the time.
    int numbers = 0;
    bool inNumber = false;
    for (char c : name.substr(mark + TEMPORARY_MARK.size())) {
        if (c >= '0' && c <= '9') {
            // Counts a number at its first digit only: "12-3-456" gives 3. In "12--3" the second
            // dash finds no number before it and the name is refused.
            numbers += inNumber ? 0 : 1;
            inNumber = true;
        } else if (c == '-' && inNumber) {
            inNumber = false;
        } else {
            return false;
        }
    }
    // Being inside a number at the end rules out a trailing dash, as in "12-3-4-".
    return inNumber && numbers == 3;
}

int removeLeftTemporaries(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const int removed = removeLeftTemporariesAt(fd);
    ::close(fd);
    return removed;
}

int removeLeftTemporariesAt(int directory) {
    int removed = 0;
    // The listing gets a descriptor of its own, so that `directory` stays open for the caller.
    const int listed = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir releases it; on failure it must be
    // closed by hand.
    DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!folder) {
        if (listed >= 0) {
            ::close(listed);
        }
        return 0;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryFileName(entry->d_name)) {
            continue;
        }
        struct stat info {};
        // The entry itself is examined, not what a link points to, so links and folders with a
        // matching name stay. Only files really removed are counted.
        if (::fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            ::unlinkat(directory, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(folder);
    return removed;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) {
        error = "not a file name: \"" + path + "\"";
        return false;
    }
    const size_t slash = path.find_last_of('/');
    // "a/b/save" gives "a/b", "save" gives ".", and "/save" keeps the slash and gives "/".
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        error = systemError("cannot create", temporaryFileName(path));
        return false;
    }
    const bool written = writeFileAtomicallyAt(dirFd, path.substr(slash == std::string::npos ? 0 : slash + 1),
                                               path, bytes, error);
    ::close(dirFd);
    return written;
}

// Creates the temporary, writes, syncs, closes and renames, in that order; a failure before the
// rename removes the temporary and leaves the old file alone. `shownPath` must end in `name`,
// because the message path is built by cutting that many characters off its end.
bool writeFileAtomicallyAt(int directory, const std::string& name, const std::string& shownPath,
                           std::string_view bytes, std::string& error) {
    if (!isPlainName(name)) {
        error = "not a file name: \"" + shownPath + "\"";
        return false;
    }
    std::string temporary;
    int fd = -1;
    // An existing file or link at the chosen name is never opened: another name is tried instead.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryFileName(name);
        fd = ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        // Only a name already taken is worth another try; any other error would come back each
        // time. After eight taken names the last error is reported.
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    const std::string shownTemporary = shownPath.substr(0, shownPath.size() - name.size()) + temporary;
    if (fd < 0) {
        error = systemError("cannot create", shownTemporary);
        return false;
    }
    // The message is built first, while errno still belongs to the failed step.
    auto fail = [&](const std::string& what) {
        error = systemError(what, shownTemporary);
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlinkat(directory, temporary.c_str(), 0);
        return false;
    };
    if (!writeAll(fd, bytes)) {
        return fail("cannot write");
    }
    // Must come before the rename: otherwise a crash could leave the final name on a file whose
    // content never reached the disk.
    if (::fsync(fd) != 0) {
        return fail("cannot flush");
    }
    int closed = ::close(fd);
    // Marks the descriptor as given up, so that fail does not close it twice; its number may by
    // then belong to another thread's file.
    fd = -1;
    if (closed != 0) {
        return fail("cannot close");
    }
    if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
        error = systemError("cannot rename " + shownTemporary + " to", shownPath);
        ::unlinkat(directory, temporary.c_str(), 0);
        return false;
    }
    // Make the rename itself durable.
    ::fsync(directory);
    return true;
}

ReadResult readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    return readRegularFileAt(AT_FDCWD, path, path, maxBytes, out, error);
}

// `out` changes only on success, and `error` is left as it was when the file is missing.
ReadResult readRegularFileAt(int directory, const std::string& name, const std::string& shownPath,
                             size_t maxBytes, std::string& out, std::string& error) {
    const std::string& path = shownPath;
    // Non-blocking, so that opening a pipe returns at once; the check below then refuses it.
    int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        // With O_NOFOLLOW, opening a link as the last part of the path fails with ELOOP, which
        // gets a clearer message.
        error = errno == ELOOP ? path + " is a link, not a file" : systemError("cannot open", path);
        return ReadResult::Failed;
    }
    struct stat info {};
    // Asks about the open descriptor, so the file checked is the one read even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = systemError("cannot stat", path);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (std::string why = notRegular(info); !why.empty()) {
        error = path + " " + why;
        ::close(fd);
        return ReadResult::Failed;
    }
    // The limit itself is allowed: with a maximum of 1000, a file of 1000 bytes is read and one of
    // 1001 refused. The check also bounds the reservation below.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = path + ": file of " + std::to_string(info.st_size) + " bytes is larger than the limit of " +
                std::to_string(maxBytes);
        ::close(fd);
        return ReadResult::Failed;
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    // Reads until the end of the file rather than for the size found above, as the file may have
    // changed since. The text can pass the limit by at most one buffer before it is refused.
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = systemError("cannot read", path);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > maxBytes) {
            error = path + ": file is larger than the limit of " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    out = std::move(text);
    return ReadResult::Read;
}

// Writes in place, without a temporary: a failure partway leaves the part already appended.
// O_APPEND puts each write at the current end of the file. Because of O_NONBLOCK, a pipe without a
// reader fails to open instead of waiting; one with a reader is refused by the check that follows.
bool appendToFile(const std::string& path, std::string_view text, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? path + " is a link, not a file" : systemError("cannot open", path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !notRegular(info).empty()) {
        error = path + " is not a regular file";
        ::close(fd);
        return false;
    }
    const bool written = writeAll(fd, text);
    if (!written) {
        error = systemError("cannot write", path);
    }
    ::close(fd);
    return written;
}

}  // namespace engine::platform
