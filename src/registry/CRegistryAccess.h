#pragma once
// Small access to the per-user settings store: each operation is a transaction of its own unless
// one is under way. Stored values are C strings: what follows a NUL byte is not text.
#include <functional>
#include <string>

#include "registry/SettingsStore.h"
#include "text/AsciiCase.h"

namespace linkrake {

// The tree of settings an operation works in; the current user's is the only one there is.
enum class RegistryRoot { CurrentUser };
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;

class CRegistryAccess {
 public:
  explicit CRegistryAccess(SettingsStore store = SettingsStore()) : store_(std::move(store)) {}
  virtual ~CRegistryAccess() = default;

  bool KeyExists(RegistryRoot, std::string path) { return store_.KeyExists(path); }
  // False when the value cannot be read. Without caseSensitive, A-Z count as equal to a-z.
  bool ValueEquals(RegistryRoot, std::string path, std::string name, std::string text,
                   bool caseSensitive) {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    return stored && (caseSensitive ? UntilNul(*stored) == text
                                    : EqualsIgnoringAsciiCase(UntilNul(*stored), text));
  }
  // "-1" when the key or the value cannot be read.
  std::string ReadStringValue(RegistryRoot, std::string path, std::string name) {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    return stored ? std::string(UntilNul(*stored)) : "-1";
  }
  // Makes the key with every missing key above it. True when the value was stored (inside a
  // transaction: taken).
  bool WriteStringValue(RegistryRoot, std::string path, std::string name, std::string text) {
    return store_.WriteValue(path, name, UntilNul(text));
  }

  bool Transaction(const std::function<void()>& steps, bool writes = true) {
    return store_.Transaction(steps, writes);
  }

 private:
  static std::string_view UntilNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
  }

  SettingsStore store_;
};

}  // namespace linkrake
