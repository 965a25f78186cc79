#include "registry/SettingsStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "registry/SettingsLocation.h"
#include "text/AsciiCase.h"

namespace linkrake {

struct SettingsStore::Session {
  std::unique_ptr<QSettings> settings;  // null when the file cannot be read
  QVariantMap before, entries;          // as read, and as the steps leave them
  std::optional<struct ::stat> found;   // the file that was read, if there was one
  bool writes = false;                  // the lock is held
};

namespace {

// QSettings keys are case-sensitive and it keeps no group without entries, so every name is
// folded to lower case, and the two entries the store adds of its own are spelt with a capital,
// which no folded name has: a key's default value, and the mark of a key without values.
const QString kDefaultValue = QStringLiteral("Default");
const QString kKeyMark = QStringLiteral("Key");

QString ToQString(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Latin-1 keeps every byte of a name as one character.
QString SettingsName(std::string_view name) {
  const std::string folded = FoldAsciiCase(name);
  return QString::fromLatin1(folded.data(), static_cast<qsizetype>(folded.size()));
}

// The QSettings group of a key path ("" for the root), or nothing for an unusable path: an empty
// name (a leading, trailing or doubled backslash), a control character, or a slash, which
// QSettings would take for a group of its own.
std::optional<QString> GroupOf(std::string_view path) {
  QString group;
  while (!path.empty()) {
    const std::size_t cut = path.find('\\');
    const std::string_view name = path.substr(0, cut);
    const bool unusable = std::ranges::any_of(
        name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '/'; });
    if (name.empty() || unusable || cut + 1 == path.size()) return std::nullopt;
    group += (group.isEmpty() ? QString() : QStringLiteral("/")) + SettingsName(name);
    path.remove_prefix(cut == std::string_view::npos ? path.size() : cut + 1);
  }
  return group;
}

std::optional<QString> ValueKeyOf(std::string_view keyPath, std::string_view valueName) {
  const std::optional<QString> group = GroupOf(keyPath);
  if (!group || valueName.find('/') != std::string_view::npos) return std::nullopt;
  const QString leaf = valueName.empty() ? kDefaultValue : SettingsName(valueName);
  return group->isEmpty() ? leaf : *group + QLatin1Char('/') + leaf;
}

// Text stays readable in the file; other bytes are kept as they are.
QVariant ToVariant(std::string_view data) {
  const QByteArrayView bytes(data.data(), static_cast<qsizetype>(data.size()));
  return bytes.isValidUtf8() ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes.toByteArray());
}

std::string FromVariant(const QVariant& value) {
  return (value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8())
      .toStdString();
}

bool HasEntries(const QVariantMap& entries, const QString& group) {
  const QString prefix = group + QLatin1Char('/');
  const auto next = entries.lowerBound(prefix);
  return next != entries.end() && next.key().startsWith(prefix);
}

void RemoveGroup(QVariantMap& entries, const QString& group) {
  const QString prefix = group + QLatin1Char('/');
  for (auto it = entries.lowerBound(prefix); it != entries.end() && it.key().startsWith(prefix);) {
    it = entries.erase(it);
  }
}

void Apply(QSettings& settings, const QVariantMap& entries) {
  settings.clear();
  for (auto it = entries.begin(); it != entries.end(); ++it)
    settings.setValue(it.key(), it.value());
}

// Qt 6.4's QSaveFile misses a write that fails while its last buffer is flushed (a full disk, the
// file size limit) and puts the short file in place of the old one; so no write is begun that
// might not fit. QSettings writes a key's byte as at most 3 ("%XX"), a value's as at most 4
// ("\xNN"), and at most 24 more a line.
bool Fits(const std::filesystem::path& folder, const QVariantMap& entries) {
  unsigned long long bytes = 64;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    bytes += 6ULL * it.key().size() + 4ULL * FromVariant(it.value()).size() + 24;
  }
  rlimit limit{};
  struct statvfs disk {};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
         (limit.rlim_cur == RLIM_INFINITY || bytes <= limit.rlim_cur) &&
         ::statvfs(folder.c_str(), &disk) == 0 &&
         bytes <= static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
}

// Moves whatever stands at the file's place out of the way, under a name of its own.
bool SetAside(const std::filesystem::path& file, const char* why) {
  const std::string stem = file.string() + ".corrupt-" +
                           QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
  std::string target = stem;
  for (int n = 2; ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
       ++n) {
    if (errno != EEXIST) {
      qWarning("Settings file %s %s and cannot be set aside", file.c_str(), why);
      return false;
    }
    target = stem + "-" + std::to_string(n);
  }
  qWarning("Settings file %s %s; kept as %s, starting with empty settings", file.c_str(), why,
           target.c_str());
  return true;
}

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(DefaultSettingsFolder()) {}

SettingsStore::SettingsStore(const std::filesystem::path& folder,
                             std::chrono::milliseconds lockWait)
    : file_(folder / kSettingsFileName), lockWait_(lockWait) {}

// Nothing but a regular file of a sane size is handed to QSettings, which would wait in open() on
// a FIFO and read any size whole. What cannot be used is set aside, under the lock.
SettingsStore::Session SettingsStore::Open(bool writes) const {
  Session session;
  session.writes = writes;
  struct ::stat found {};
  // Also a file that was read before and has become unreadable since is unreadable now, whatever
  // QSettings still keeps of it.
  if (::stat(file_.c_str(), &found) == 0) {
    session.found = found;
    if (::access(file_.c_str(), R_OK) != 0) return session;
  } else if (errno != ENOENT) {
    return session;
  }
  const char* why = !session.found                 ? nullptr
                    : !S_ISREG(found.st_mode)      ? "is not a regular file"
                    : found.st_size > kMaxFileSize ? "is larger than 1 MiB"
                                                   : nullptr;
  if (why == nullptr) {
    session.settings = std::make_unique<QSettings>(ToQString(file_), QSettings::IniFormat);
    for (const QString& key : session.settings->allKeys()) {
      session.before.insert(key, session.settings->value(key));
    }
    session.entries = session.before;
    if (session.settings->status() == QSettings::NoError) return session;
    const bool unreadable = session.settings->status() == QSettings::AccessError;
    session.settings.reset();
    if (unreadable) return session;
    why = "cannot be parsed";
  }
  // Read on its own, the store takes the lock to set the file aside, after a second look:
  // another instance may have replaced or set it aside meanwhile.
  QLockFile lock(ToQString(LockFile()));
  if (!writes) {
    struct ::stat now {};
    if (!lock.tryLock(static_cast<int>(lockWait_.count()))) return session;
    if (::stat(file_.c_str(), &now) != 0 || now.st_ino != found.st_ino ||
        now.st_size != found.st_size || now.st_mtim.tv_nsec != found.st_mtim.tv_nsec) {
      lock.unlock();
      return Open(false);
    }
  }
  if (!SetAside(file_, why)) return session;
  session.found.reset();
  session.before.clear();
  session.entries.clear();
  session.settings = std::make_unique<QSettings>(ToQString(file_), QSettings::IniFormat);
  return session;
}

// Writes what the steps changed. A file the user made read-only stays as it is, even for root,
// and the file keeps its owner and mode; a new one is made for its owner only.
bool SettingsStore::Commit(Session& session) const {
  if (session.entries == session.before) return true;
  const std::filesystem::path folder = file_.parent_path();
  const bool writable =
      session.found ? (session.found->st_mode & 0222) != 0 && ::access(file_.c_str(), W_OK) == 0
                    : true;
  if (!session.writes || !session.settings || !writable ||
      ::access(folder.c_str(), W_OK | X_OK) != 0 || !Fits(folder, session.entries)) {
    return false;
  }
  // QSettings waits for its own lock without end while it writes; a wedged one fails the change.
  QLockFile qtLock(ToQString(file_) + QStringLiteral(".lock"));
  if (!qtLock.tryLock(static_cast<int>(lockWait_.count()))) return false;
  qtLock.unlock();
  const int made = session.found ? -1 : ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  Apply(*session.settings, session.entries);
  session.settings->sync();
  if (session.settings->status() == QSettings::NoError) {
    if (made >= 0) ::close(made);
    if (session.found && ::chown(file_.c_str(), session.found->st_uid, session.found->st_gid)) {
      qWarning("Settings file %s could not be given back to its owner", file_.c_str());
    }
    return true;
  }
  // What could not be written must not wait in QSettings' cache for the next write.
  Apply(*session.settings, session.before);
  session.settings->sync();
  if (made >= 0) ::close(made), ::unlink(file_.c_str());
  return false;
}

bool SettingsStore::Transaction(const std::function<void()>& steps, bool writes) const {
  if (session_ != nullptr) {
    steps();
    return true;
  }
  std::error_code ignored;
  if (writes) std::filesystem::create_directories(file_.parent_path(), ignored);
  QLockFile lock(ToQString(LockFile()));
  // Where no lock can be made nothing can be written either: the steps may still look.
  if (writes && !lock.tryLock(static_cast<int>(lockWait_.count())) &&
      lock.error() != QLockFile::PermissionError) {
    return false;
  }
  Session session = Open(writes && lock.isLocked());
  session_ = &session;
  steps();
  session_ = nullptr;
  return Commit(session);
}

const SettingsStore::Session* SettingsStore::Reading() const {
  return session_ != nullptr && session_->settings ? session_ : nullptr;
}

bool SettingsStore::KeyExists(std::string_view path) const {
  const std::optional<QString> group = GroupOf(path);
  bool exists = false;
  Transaction(
      [&] {
        exists = group && Reading() && (group->isEmpty() || HasEntries(Reading()->entries, *group));
      },
      false);
  return exists;
}

std::optional<std::string> SettingsStore::ReadValue(std::string_view keyPath,
                                                    std::string_view valueName) const {
  const std::optional<QString> key = ValueKeyOf(keyPath, valueName);
  std::optional<std::string> value;
  Transaction(
      [&] {
        if (key && Reading() && Reading()->entries.contains(*key)) {
          value = FromVariant(Reading()->entries.value(*key));
        }
      },
      false);
  return value;
}

// `edit` returns false when it changes nothing.
bool SettingsStore::Change(const std::function<bool(QVariantMap&)>& edit) {
  bool taken = false;
  const bool stored = Transaction([&] {
    taken = session_->settings && session_->writes;
    if (taken) edit(session_->entries);
  });
  return taken && stored;
}

bool SettingsStore::CreateKey(std::string_view path) {
  const std::optional<QString> group = GroupOf(path);
  return group && Change([&](QVariantMap& entries) {
           if (group->isEmpty() || HasEntries(entries, *group)) return false;
           entries.insert(*group + QLatin1Char('/') + kKeyMark, QString());
           return true;
         });
}

bool SettingsStore::WriteValue(std::string_view keyPath, std::string_view valueName,
                               std::string_view data) {
  const std::optional<QString> key = ValueKeyOf(keyPath, valueName);
  return key && Change([&](QVariantMap& entries) {
           if (entries.contains(*key) && FromVariant(entries.value(*key)) == data) return false;
           entries.insert(*key, ToVariant(data));
           return true;
         });
}

bool SettingsStore::DeleteTree(std::string_view path) {
  const std::optional<QString> group = GroupOf(path);
  return group && !group->isEmpty() && Change([&](QVariantMap& entries) {
           if (!HasEntries(entries, *group)) return false;
           RemoveGroup(entries, *group);
           // As in the registry, the key above stays, also when this was all it held.
           const QString parent =
               group->left(std::max<qsizetype>(group->lastIndexOf(QLatin1Char('/')), 0));
           if (!parent.isEmpty() && !HasEntries(entries, parent)) {
             entries.insert(parent + QLatin1Char('/') + kKeyMark, QString());
           }
           return true;
         });
}

bool SettingsStore::ReplaceKey(std::string_view path,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  const std::optional<QString> group = GroupOf(path);
  std::vector<std::pair<QString, QVariant>> entries;
  for (const auto& [name, data] : values) {
    const std::optional<QString> key = ValueKeyOf(path, name);
    if (!key) return false;
    entries.emplace_back(*key, ToVariant(data));
  }
  return group && !group->isEmpty() && Change([&](QVariantMap& stored) {
           RemoveGroup(stored, *group);
           if (entries.empty()) stored.insert(*group + QLatin1Char('/') + kKeyMark, QString());
           for (const auto& [key, value] : entries) stored.insert(key, value);
           return true;
         });
}

}  // namespace linkrake
