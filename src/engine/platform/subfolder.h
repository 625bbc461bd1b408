#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/file_io.h"

namespace engine::platform {

// A folder of the game's own inside a directory it writes (the save's backups, the promotion
// pictures), held open by a descriptor taken without following a link at its name. Every file is
// listed, read, written and removed through that descriptor and never through a link inside it, so
// nothing outside the folder is touched, whatever is planted at its path before or while it is used.
// Move-only; the descriptor closes with the object.
class Subfolder {
  public:
    enum class Mode { Existing, Create };

    // Opens the folder `name` (a plain name) of the directory `parent` (which may end in "/"), making
    // it first with Mode::Create. Not open when it is missing (with Mode::Existing; `error` stays
    // empty) or cannot be taken: a link, a file or anything else that is not a folder is left alone,
    // with the reason in `error`.
    static Subfolder open(const std::string& parent, const std::string& name, Mode mode, std::string& error);

    Subfolder() = default;
    ~Subfolder();
    Subfolder(Subfolder&& other) noexcept;
    Subfolder& operator=(Subfolder&& other) noexcept;
    Subfolder(const Subfolder&) = delete;
    Subfolder& operator=(const Subfolder&) = delete;

    bool isOpen() const { return _fd >= 0; }
    // The folder's path ending in "/", for messages and for callers that hand a file's path on.
    const std::string& path() const { return _path; }

    // The names of the regular files in it; links, folders, pipes and devices are not listed.
    std::vector<std::string> fileNames() const;
    // Whether anything (a file, a link, a folder) has the name `name` in it.
    bool has(const std::string& name) const;
    // Whether `name` is a regular file in it (a link to one is not), and its size.
    bool isRegularFile(const std::string& name, size_t* size = nullptr) const;
    // readRegularFile for the file `name` of the folder.
    ReadResult read(const std::string& name, size_t maxBytes, std::string& out, std::string& error) const;
    // writeFileAtomically for the file `name` of the folder.
    bool write(const std::string& name, std::string_view bytes, std::string& error) const;
    // Removes the entry `name` when it is a regular file or a link (never what a link points to).
    bool remove(const std::string& name, std::string& error) const;
    // removeLeftTemporaries for the folder; answers how many were removed.
    int removeLeftTemporaries() const;

  private:
    Subfolder(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}

    int _fd = -1;
    std::string _path;
};

}  // namespace engine::platform
