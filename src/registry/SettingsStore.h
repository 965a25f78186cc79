#pragma once
// The per-user settings store: a tree of keys with string values in one file of QSettings' INI
// format. Key paths are backslash-separated and found ignoring the case of A-Z; a key exists apart
// from its values; the value named "" is the key's default. A transaction reads the file once and
// writes it at most once, holding the store's lock throughout, so that programs running at the
// same time keep each other's changes.
#include <QLockFile>
#include <QVariant>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace linkrake {

inline constexpr char kSettingsFileName[] = "Linkrake.conf";

// "<config>/Morvane": <config> is $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path DefaultSettingsFolder();

class SettingsStore {
 public:
  // Long enough for another instance to finish a change, short enough that a wedged lock never
  // freezes the program: the change then fails and the caller reports it.
  static constexpr std::chrono::milliseconds kLockWait{5000};

  explicit SettingsStore(const std::filesystem::path& folder = DefaultSettingsFolder(),
                         std::chrono::milliseconds lockWait = kLockWait)
      : file_(folder / kSettingsFileName), lockWait_(lockWait) {}

  // Held across a transaction; QSettings keeps "<file>.lock" for its own writes.
  std::filesystem::path LockFile() const { return file_.string() + ".transaction.lock"; }

  bool KeyExists(std::string_view path) const;
  std::optional<std::string> ReadValue(std::string_view keyPath, std::string_view valueName) const;

  // Changes report whether they were taken (outside a transaction: stored). They fail for an
  // unusable path: an empty name, a control character or a slash in a name.
  bool CreateKey(std::string_view path);  // with every missing key above it
  bool WriteValue(std::string_view keyPath, std::string_view valueName, std::string_view data);
  // Also true when the key was not there; the key above it stays.
  bool DeleteTree(std::string_view path);

  // Runs `steps` as one transaction (inside one under way: as part of it). False when the changes
  // they made could not be stored. With `writes` false the steps only look: no lock is waited for
  // and changes fail, as they do when the lock stays taken for the lock wait.
  bool Transaction(const std::function<void()>& steps, bool writes = true) const;

 private:
  struct Session;
  Session Open(QLockFile& lock) const;
  bool Commit(Session& session) const;
  QVariantMap Entries() const;
  bool Change(std::optional<QString> key,
              const std::function<void(QVariantMap&, const QString&)>& edit);

  std::filesystem::path file_;
  std::chrono::milliseconds lockWait_;
  mutable Session* session_ = nullptr;  // the transaction under way
};

}  // namespace linkrake
