#pragma once
// The per-user settings store: a tree of keys under the current user, each with string values,
// kept in one file of QSettings' INI format. Key paths are backslash-separated and found ignoring
// the case of A-Z; a key exists apart from its values; the value named "" is the key's default.
//
// A transaction reads the file once through one QSettings and, if its steps changed anything,
// writes it once at the end, holding the store's lock throughout, so that programs running at the
// same time keep each other's changes; a call made outside a transaction is one of its own.
// Anything at the file's place that is no settings file (a folder, FIFO or device, a file over
// kMaxFileSize, a file that does not parse) is set aside as "<file>.corrupt-<time>" and the store
// starts empty. A file that cannot be read is left alone and reads as empty; changes then fail,
// as they do for a file without write permission (also for root) and for one that may not fit.
#include <QVariant>
#include <chrono>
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
  static constexpr long kMaxFileSize = 1024 * 1024;
  // Long enough for another instance to finish a change, short enough that a wedged lock never
  // freezes the program: the change then fails and the caller reports it.
  static constexpr std::chrono::milliseconds kLockWait{5000};

  // The store at DefaultSettingsFolder(), as it stands when the object is made.
  SettingsStore();
  // The store kept in `folder` (the file kSettingsFileName in it).
  explicit SettingsStore(const std::filesystem::path& folder,
                         std::chrono::milliseconds lockWait = kLockWait);

  // Held across a transaction; QSettings keeps "<file>.lock" for its own writes.
  std::filesystem::path LockFile() const { return file_.string() + ".transaction.lock"; }

  bool KeyExists(std::string_view path) const;
  std::optional<std::string> ReadValue(std::string_view keyPath, std::string_view valueName) const;

  // Changes report whether they were taken (outside a transaction: stored); a change that
  // changes nothing writes nothing. Unusable paths (an empty name, a control character or a
  // slash in a name) fail.
  bool CreateKey(std::string_view path);  // with every missing key above it
  bool WriteValue(std::string_view keyPath, std::string_view valueName, std::string_view data);
  // True when the key is gone afterwards, also when it was not there; the key above it stays,
  // and the root cannot go.
  bool DeleteTree(std::string_view path);
  // The key's values and subkeys give way to `values` (name, data).
  bool ReplaceKey(std::string_view path,
                  const std::vector<std::pair<std::string, std::string>>& values);

  // Runs `steps` as one transaction. False when their changes were not stored, or, without
  // running them, when the lock stayed taken for the lock wait. With `writes` false the steps
  // only look: no lock is taken and their changes fail.
  bool Transaction(const std::function<void()>& steps, bool writes = true) const;

 private:
  struct Session;
  Session Open(bool writes) const;
  bool Commit(Session& session) const;
  const Session* Reading() const;
  bool Change(const std::function<bool(QVariantMap&)>& edit);

  std::filesystem::path file_;
  std::chrono::milliseconds lockWait_;
  mutable Session* session_ = nullptr;  // the transaction under way
};

}  // namespace linkrake
