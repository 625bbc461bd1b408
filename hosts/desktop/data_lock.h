#pragma once

#include <string>

namespace desktop {

// A lock on a data directory held for the life of the object: a second coinkeep on the same directory
// is refused instead of writing the same save at the same time. The lock is the operating system's on
// an open file (DIR/coinkeep.lock), so it ends with the process however that ends.
class DataDirectoryLock {
  public:
    static constexpr const char* FILE_NAME = "coinkeep.lock";

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // Takes the lock on `directory`, which must exist; false with a message for the user when another
    // process holds it or it cannot be taken.
    bool acquire(const std::string& directory, std::string& error);
    // After a failed acquire: whether it failed because another process holds the lock.
    bool heldElsewhere() const { return _heldElsewhere; }

  private:
    int _fd = -1;
    bool _heldElsewhere = false;
};

}  // namespace desktop
