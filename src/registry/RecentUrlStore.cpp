#include "registry/RecentUrlStore.h"

namespace linkrake {

std::string RecentUrlEntryKey(int n) {
  return std::string(kRecentUrlsKey) + "\\url " + std::to_string(n);
}

RecentUrlStore::RecentUrlStore(CRegistryAccess& registry) : registry_(registry) {}

std::vector<std::string> RecentUrlStore::Load() {
  std::vector<std::string> entries;
  registry_.Transaction(
      [&] {
        for (int n = 1; n <= kRecentUrlCount; ++n) {
          if (registry_.KeyExists(HKEY_CURRENT_USER, RecentUrlEntryKey(n))) {
            entries.push_back(
                registry_.ReadStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(n), ""));
          }
        }
      },
      false);
  return entries;
}

// Another program recording its address at the same time must not take the same free entry;
// the changes are stored together at the end, or none of them.
RecentUrlSaveResult RecentUrlStore::Save(const std::string& address) {
  if (address.empty()) return RecentUrlSaveResult::NothingToSave;
  RecentUrlSaveResult result = RecentUrlSaveResult::Failed;
  const bool stored = registry_.Transaction([&] { result = SaveLocked(address); });
  return stored ? result : RecentUrlSaveResult::Failed;
}

// Only the entries before the first missing one are compared; the address takes that one. With
// all five taken, entries 1..4 move to 2..5 (an unreadable one carrying "-1") and the address
// takes entry 1.
RecentUrlSaveResult RecentUrlStore::SaveLocked(const std::string& address) {
  for (int n = 1; n <= kRecentUrlCount; ++n) {
    const std::string key = RecentUrlEntryKey(n);
    if (!registry_.KeyExists(HKEY_CURRENT_USER, key)) {
      return registry_.WriteStringValue(HKEY_CURRENT_USER, key, "", address)
                 ? RecentUrlSaveResult::Stored
                 : RecentUrlSaveResult::Failed;
    }
    if (registry_.ValueEquals(HKEY_CURRENT_USER, key, "", address, false)) {
      return RecentUrlSaveResult::AlreadyStored;
    }
  }
  std::string carried = address;
  bool written = true;
  for (int n = 1; n <= kRecentUrlCount; ++n) {
    std::string text = registry_.ReadStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(n), "");
    written =
        registry_.WriteStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(n), "", carried) && written;
    carried = std::move(text);
  }
  return written ? RecentUrlSaveResult::Shifted : RecentUrlSaveResult::Failed;
}

}  // namespace linkrake
