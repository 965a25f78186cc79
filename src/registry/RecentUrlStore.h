#pragma once
// The addresses last entered in the Open URL dialog, at most five, each in the default value of
// its own entry key "url 1" .. "url 5" below the store key. The dialog loads them once when it
// opens and saves its text once when it closes, however it was closed.
#include <string>
#include <vector>

#include "registry/CRegistryAccess.h"

namespace linkrake {

inline constexpr char kRecentUrlsKey[] = "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs";
inline constexpr int kRecentUrlCount = 5;
// Shown by the dialog, with the error icon, when Save fails.
inline constexpr char kRecentUrlSaveFailedMessage[] = "Unable to put data in the registry.";

// "<store key>\url N", N from 1 to kRecentUrlCount.
std::string RecentUrlEntryKey(int n);

class RecentUrlStore {
 public:
  explicit RecentUrlStore(CRegistryAccess& registry) : registry_(registry) {}

  // The entries that exist, entry 1 first; an unreadable one as "-1", empty ones as they are.
  std::vector<std::string> Load();
  // False when the address could not be stored; nothing is stored for an empty one, nor for one
  // an entry holds already (ignoring the case of A-Z).
  bool Save(const std::string& address);

 private:
  CRegistryAccess& registry_;
};

}  // namespace linkrake
