#pragma once
// The per-user settings store: a tree of keys under the current user, each with string values,
// kept in one file of QSettings' standard text format. Key paths are backslash-separated
// and found ignoring the case of A-Z; a key exists apart from its values; the value named "" is
// the key's default value.
//
// Every call reads the file afresh; every change replaces the whole file in one step, under the
// store's lock, and a caller that reads, decides and writes holds that lock across all of it with
// Transaction(), so programs running at the same time keep each other's changes. A file that
// cannot be parsed is set aside as "<file>.corrupt-<time>" and the store starts empty; a file that
// exists but cannot be read is treated as empty and left alone, and changes then fail rather than
// overwrite it; so do changes to a file that is read-only.
#include <QVariant>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace linkrake {

class SettingsStore {
 public:
  // The store at DefaultSettingsFolder(), as it stands when the object is made.
  SettingsStore();
  // The store kept in `folder` (the file kSettingsFileName in it).
  explicit SettingsStore(const std::filesystem::path& folder);

  const std::filesystem::path& File() const { return file_; }

  bool KeyExists(std::string_view path) const;
  std::optional<std::string> ReadValue(std::string_view keyPath, std::string_view valueName) const;

  // The changes below report whether they were stored; a change that changes nothing writes
  // nothing. Unusable paths (an empty name, a control character or a slash in a name) fail.
  bool CreateKey(std::string_view path);  // with every missing key above it
  bool WriteValue(std::string_view keyPath, std::string_view valueName, std::string_view data);
  // True when the key is gone afterwards, also when it was not there; the key above it stays,
  // and the root cannot go.
  bool DeleteTree(std::string_view path);
  // The key's values and subkeys give way to `values` (name, data) in one write.
  bool ReplaceKey(std::string_view path,
                  const std::vector<std::pair<std::string, std::string>>& values);

  // Runs `steps` holding the lock ("<file>.lock"), so that what they read and change is one step
  // for every other program. False, without running them, when the lock stays taken for a few
  // seconds.
  bool Transaction(const std::function<void()>& steps);

 private:
  // The entries as the file holds them now (QSettings keys), nothing when it cannot be read.
  std::optional<QVariantMap> Load(bool locked) const;
  bool Change(const std::function<bool(QVariantMap&)>& edit);

  std::filesystem::path file_;
  bool locked_ = false;  // inside Transaction()
};

}  // namespace linkrake
