#include "registry/CRegistryAccess.h"

namespace linkrake {

std::string RecentUrlEntryKey(int n) {
  return std::string(kRecentUrlsKey) + "\\url " + std::to_string(n);
}

std::vector<std::string> LoadRecentUrls(CRegistryAccess& registry) {
  std::vector<std::string> entries;
  registry.Transaction(
      [&] {
        for (int n = 1; n <= kRecentUrlCount; ++n) {
          const std::string key = RecentUrlEntryKey(n);
          if (registry.KeyExists(HKEY_CURRENT_USER, key))
            entries.push_back(registry.ReadStringValue(HKEY_CURRENT_USER, key, ""));
        }
      },
      false);
  return entries;
}

// Only the entries before the first missing one are compared; the address takes that one. With
// all five taken, entries 1..4 move to 2..5 (an unreadable one carrying "-1") and the address
// takes entry 1. Another program recording its address at the same time must not take the same
// free entry, so the changes are stored together at the end, or none of them.
bool SaveRecentUrl(CRegistryAccess& registry, const std::string& address) {
  if (address.empty()) return true;
  bool saved = true;
  const bool stored = registry.Transaction([&] {
    for (int n = 1; n <= kRecentUrlCount; ++n) {
      const std::string key = RecentUrlEntryKey(n);
      if (!registry.KeyExists(HKEY_CURRENT_USER, key)) {
        saved = registry.WriteStringValue(HKEY_CURRENT_USER, key, "", address);
        return;
      }
      if (registry.ValueEquals(HKEY_CURRENT_USER, key, "", address, false)) return;
    }
    std::string carried = address;
    for (int n = 1; n <= kRecentUrlCount; ++n) {
      std::string text = registry.ReadStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(n), "");
      saved = registry.WriteStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(n), "", carried);
      carried = std::move(text);
    }
  });
  return stored && saved;
}

}  // namespace linkrake
