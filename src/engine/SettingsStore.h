#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The device's persistent store of integer settings, one JSON file in the game's config folder:
//   { "format": "truco-settings", "version": 1, "ints": { "Language": 0, "Music": 1 } }
// Every change is written at once and atomically. A damaged file is reported (LoadError and
// the debug log) and kept aside as <file>.damaged, never silently overwritten; the store then
// starts empty. Damaged means anything but a settings file: bad JSON, a value that is no int,
// a file larger than 64 KB, or something other than a regular file (a FIFO, a device, a
// folder), which is never opened for reading in a way that could block or read without end.
class SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.json";

    explicit SettingsStore(std::filesystem::path folder);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Stores the value and writes the file; false (and a log line) when the file could not be
    // written, the value then living only until the game ends.
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);

    const std::filesystem::path& File() const { return file_; }
    const std::string& LoadError() const { return loadError_; }

  private:
    void Load();
    void TakeOverEarlierFolder();
    // The problem with the text ("" when it is a settings file), the values read into read.
    static std::string Parse(const std::string& text,
                             std::map<std::string, int, std::less<>>& read);
    bool Save();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, int, std::less<>> values_;
    std::string loadError_;
};

}  // namespace engine
