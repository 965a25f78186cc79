#pragma once
// The registry access of the Open URL dialog, and the addresses last entered there, kept through
// it in the per-user settings store.
#include <functional>
#include <string>
#include <vector>

#include "registry/SettingsStore.h"
#include "text/AsciiCase.h"

namespace linkrake {

// The product's whole key: the recent addresses and the application's profile lie below it,
// and Uninstall takes it away with everything in it.
inline constexpr char kProductKey[] = "SOFTWARE\\Morvane\\Linkrake\\2.2";
// At most five addresses, each in the default value of its own entry key "url 1" .. "url 5".
inline constexpr char kRecentUrlsKey[] = "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs";
inline constexpr int kRecentUrlCount = 5;

// The tree of settings an operation works in; the current user's is the only one there is.
enum class RegistryRoot { CurrentUser };
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;

// The four registry operations over a settings store; each is a transaction of its own unless one
// is under way. Stored values are C strings: what follows a NUL byte is not text.
class CRegistryAccess {
 public:
  explicit CRegistryAccess(SettingsStore store = SettingsStore()) : store_(std::move(store)) {}
  virtual ~CRegistryAccess() = default;

  bool KeyExists(RegistryRoot, std::string path) const { return store_.KeyExists(path); }
  // False when the value cannot be read. Without caseSensitive, A-Z count as equal to a-z.
  bool ValueEquals(RegistryRoot, std::string path, std::string name, std::string text,
                   bool caseSensitive) const {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    return stored && (caseSensitive ? stored->c_str() == text
                                    : EqualsIgnoringAsciiCase(stored->c_str(), text));
  }
  // "-1" when the key or the value cannot be read.
  std::string ReadStringValue(RegistryRoot, std::string path, std::string name) const {
    const std::optional<std::string> stored = store_.ReadValue(path, name);
    return stored ? stored->c_str() : "-1";
  }
  // Makes the key with every missing key above it. True when the value was stored (inside a
  // transaction: taken).
  bool WriteStringValue(RegistryRoot, std::string path, std::string name, std::string text) {
    return store_.WriteValue(path, name, text.c_str());
  }
  // Runs `steps` as one transaction of the store, so that several operations are taken together.
  bool Transaction(const std::function<void()>& steps, bool writes = true) const {
    return store_.Transaction(steps, writes);
  }

 private:
  // Stands in for the registry of the current user.
  SettingsStore store_;
};

// "<store key>\url N", N from 1 to kRecentUrlCount.
std::string RecentUrlEntryKey(int n);
// What the dialog lists when it opens: the entries that exist, entry 1 first; an unreadable one as
// "-1", empty ones as they are.
std::vector<std::string> LoadRecentUrls(CRegistryAccess& registry);
// Records the dialog's text when it closes. False when the address could not be stored; nothing
// is stored for an empty one, nor for one an entry holds already (ignoring the case of A-Z).
bool SaveRecentUrl(CRegistryAccess& registry, const std::string& address);

}  // namespace linkrake
