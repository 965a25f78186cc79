#pragma once
// Small access to the per-user settings store: each operation opens what it needs, uses it and
// lets it go before it returns. Stored values are C strings: what follows a NUL byte is not text.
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
  // The text ReadStringValue gives for a key or value that cannot be read.
  static constexpr char kUnreadable[] = "-1";

  // Works on the given store; by default the user's store at its usual place.
  explicit CRegistryAccess(SettingsStore store = SettingsStore()) : store_(std::move(store)) {}
  virtual ~CRegistryAccess() = default;

  bool KeyExists(RegistryRoot, std::string path) { return store_.KeyExists(path); }
  // False when the key or the value cannot be read. Without caseSensitive the texts are equal
  // when they differ at most in the case of A-Z.
  bool ValueEquals(RegistryRoot, std::string path, std::string name, std::string text,
                   bool caseSensitive) {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    if (!stored) return false;
    const std::string_view storedText = UntilNul(*stored);
    return caseSensitive ? storedText == text : EqualsIgnoringAsciiCase(storedText, text);
  }
  // The stored text up to its first NUL byte, or kUnreadable.
  std::string ReadStringValue(RegistryRoot, std::string path, std::string name) {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    return stored ? std::string(UntilNul(*stored)) : std::string(kUnreadable);
  }
  // Makes the key and every missing key above it; the text is stored up to its first NUL byte.
  // True exactly when the value was stored (inside a transaction: taken).
  bool WriteStringValue(RegistryRoot, std::string path, std::string name, std::string text) {
    return store_.WriteValue(path, name, UntilNul(text));
  }

  // Runs `steps` as one transaction of the store (see SettingsStore::Transaction).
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
