#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine::platform {

// The user's settings: integers by key, kept apart from the save file. Changes are held in memory
// until flush() writes them out.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The value stored under `key`, or `defaultValue` when there is none.
    virtual int64_t getInteger(std::string_view key, int64_t defaultValue) const = 0;
    virtual void setInteger(std::string_view key, int64_t value) = 0;
    // Makes the changes durable; false (with a logged reason) when they could not be written.
    virtual bool flush() = 0;
};

// Settings kept only in memory: tests, and runs that must leave nothing behind.
class MemorySettingsStore : public SettingsStore {
  public:
    int64_t getInteger(std::string_view key, int64_t defaultValue) const override;
    void setInteger(std::string_view key, int64_t value) override;
    bool flush() override;

    // How many times flush() was called; for tests.
    int getFlushCount() const { return _flushCount; }

  private:
    std::map<std::string, int64_t, std::less<>> _values;
    int _flushCount = 0;
};

// Settings in a property-list file (a dictionary of integers), read once when constructed and
// rewritten whole by flush() through a temporary file and a rename. A missing file means no settings;
// an unreadable one is logged and treated the same, and is replaced at the next flush. Entries that are
// not integers are ignored.
class FileSettingsStore : public SettingsStore {
  public:
    // `path` is the full file name, usually the writable path + SETTINGS_FILE_NAME.
    explicit FileSettingsStore(std::string path);

    static constexpr const char* SETTINGS_FILE_NAME = "settings.plist";

    int64_t getInteger(std::string_view key, int64_t defaultValue) const override;
    void setInteger(std::string_view key, int64_t value) override;
    bool flush() override;

  private:
    std::string _path;
    std::map<std::string, int64_t, std::less<>> _values;
    bool _dirty = false;
};

}  // namespace engine::platform
