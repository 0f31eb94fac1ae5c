// The registry store: DWORD and string values under key paths, standing in for the machine-wide
// registry hive programs of this engine write settings to. One text file holds the whole store;
// every write replaces it atomically (a temporary file renamed over it), so a crash mid-write
// leaves the previous store intact. Key paths and value names are plain data compared without
// regard to case (as the hive does); they never become part of a file path.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nk::registry {

// The store file of this user: $XDG_CONFIG_HOME/nerik/registry when XDG_CONFIG_HOME is an
// absolute path, else ~/.config/nerik/registry. "" when no home folder can be found.
std::string DefaultStorePath();

// One value of the store.
struct Value {
    std::string key;
    std::string name;
    bool isString = false;
    uint32_t dword = 0;
    std::string text;
};

// The store file's text format, kept apart for the fuzz target: one header line, then one
// line per value. Parsing never fails; lines it cannot read are skipped.
std::vector<Value> ParseStore(std::string_view text);
std::string FormatStore(const std::vector<Value>& values);

class Store {
  public:
    explicit Store(std::string path) : path_(std::move(path)) {}

    // Write or replace a value, creating the folder and the file as needed. False when the
    // store cannot be written; the file is then exactly as it was.
    bool WriteDword(std::string_view key, std::string_view name, uint32_t value);
    bool WriteString(std::string_view key, std::string_view name, std::string_view text);

    // Nothing when the key or the value is missing or holds the other type.
    std::optional<uint32_t> ReadDword(std::string_view key, std::string_view name) const;
    std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;

    const std::string& Path() const { return path_; }

  private:
    bool Write(Value value);
    std::optional<Value> Read(std::string_view key, std::string_view name) const;
    std::string path_;
};

}  // namespace nk::registry
