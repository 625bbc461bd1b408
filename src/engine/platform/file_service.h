#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine::platform {

// Finds the game's files through an ordered list of asset search paths and knows the one writable
// directory (save file, settings, caches). Reading never reports a missing file by itself: callers
// that need a file report it with reportMissingAsset, callers probing for an optional one do not.
class FileService {
  public:
    // The process-wide service the game uses. Tests may construct their own.
    static FileService& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(FileService* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    FileService();

    // Replaces the search paths; each is a directory, tried in order. An empty list means names are
    // looked up relative to the current directory only.
    void setSearchPaths(std::vector<std::string> paths);
    // Adds one search path at the end, or at the front (tried first) when `front`.
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The full path of the first regular file named `name` below a search path, or "" when there is
    // none. An absolute name passes through unchanged when such a file exists ("" otherwise).
    std::string fullPathForFilename(const std::string& name) const;
    // Whether `nameOrPath` names a regular file, as an absolute path or through the search paths.
    bool isFileExist(const std::string& nameOrPath) const;
    // The whole content of the file; empty when it is missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // The writable directory, created when missing; the stored form always ends in "/". Empty until a
    // host sets it.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const;

    // Replaces the file at `fullPath` with `bytes` through platform::writeFileAtomically: a crash leaves
    // either the old or the new content. On failure the old file is untouched and `error` says why.
    bool writeFileAtomically(const std::string& fullPath, std::span<const uint8_t> bytes, std::string& error);

  private:
    static std::string asDirectory(const std::string& path);

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

}  // namespace engine::platform
