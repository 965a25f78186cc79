#include "registry/SettingsStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "text/AsciiCase.h"

namespace linkrake {

struct SettingsStore::Session {
  std::unique_ptr<QSettings> settings;  // null when the file cannot be read
  QVariantMap before, entries;          // as read, and as the steps leave them
  std::optional<struct ::stat> found;   // the file that was read, if there was one
  bool writes = false;                  // the file was read and the lock is held
};

namespace {

// QSettings keys are case-sensitive and it keeps no group without entries, so every name is
// folded to lower case, and the two entries the store adds of its own are spelt with a capital,
// which no folded name has: a key's default value, and the mark of a key without values.
const QString kDefaultValue = QStringLiteral("Default");
const QString kKeyMark = QStringLiteral("Key");

QString ToQString(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

// Latin-1 keeps every byte of a name as one character.
QString SettingsName(std::string_view name) { return QString::fromLatin1(FoldAsciiCase(name)); }

// The QSettings group of a key path, or nothing for an unusable one: an empty name (an empty
// path, a leading, trailing or doubled backslash), a control character, or a slash, which
// QSettings would take for a group of its own.
std::optional<QString> GroupOf(std::string_view path) {
  const auto unusable = [](unsigned char c) { return c < 0x20 || c == 0x7f || c == '/'; };
  const QStringList names = SettingsName(path).split(QLatin1Char('\\'));
  if (names.contains(QString()) || std::ranges::any_of(path, unusable)) return std::nullopt;
  return names.join(QLatin1Char('/'));
}

std::optional<QString> ValueKeyOf(std::string_view keyPath, std::string_view valueName) {
  const std::optional<QString> group = GroupOf(keyPath);
  if (!group || valueName.find('/') != std::string_view::npos) return std::nullopt;
  return *group + QLatin1Char('/') + (valueName.empty() ? kDefaultValue : SettingsName(valueName));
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

// The entries below a group lie together, between "<group>/" and "<group>0".
bool HasEntries(const QVariantMap& entries, const QString& group) {
  return entries.lowerBound(group + QLatin1Char('/')) !=
         entries.lowerBound(group + QLatin1Char('0'));
}

// A key without values is kept by its mark.
void KeepKey(QVariantMap& entries, const QString& group) {
  if (!HasEntries(entries, group)) entries.insert(group + QLatin1Char('/') + kKeyMark, QString());
}

bool Write(QSettings& settings, const QVariantMap& entries) {
  settings.clear();
  for (const auto& [key, value] : entries.asKeyValueRange()) settings.setValue(key, value);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

// Qt 6.4's QSaveFile misses a write that fails while its last buffer is flushed (a full disk, the
// file size limit) and puts the short file in place of the old one; so no write is begun that
// might not fit. QSettings writes a key's byte as at most 3 ("%XX"), a value's as at most 4
// ("\xNN"), and at most 24 more a line.
bool Fits(const std::filesystem::path& folder, const QVariantMap& entries) {
  unsigned long long bytes = 64;
  for (const auto& [key, value] : entries.asKeyValueRange())
    bytes += 6ULL * key.size() + 4ULL * FromVariant(value).size() + 24;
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

std::filesystem::path DefaultSettingsFolder() {
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Qt 6.4 takes a relative $XDG_CONFIG_HOME as it stands: the settings would follow the folder
  // the program happened to be started in.
  if (QDir::isRelativePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
  return std::filesystem::path(QFile::encodeName(config).toStdString()) / "Morvane";
}

// Nothing but a regular file of a sane size is handed to QSettings, which would wait in open() on
// a FIFO and read any size whole. What cannot be used is set aside as "<file>.corrupt-<time>",
// under the lock, and the store starts empty; a file that cannot be read reads as empty.
SettingsStore::Session SettingsStore::Open(QLockFile& lock) const {
  Session session;
  struct ::stat found {};
  // Also a file that was read before and has become unreadable since is unreadable now, whatever
  // QSettings still keeps of it.
  if (::stat(file_.c_str(), &found) == 0) session.found = found;
  if (session.found ? ::access(file_.c_str(), R_OK) != 0 : errno != ENOENT) return session;
  const char* why = !session.found                ? nullptr
                    : !S_ISREG(found.st_mode)     ? "is not a regular file"
                    : found.st_size > 1024 * 1024 ? "is larger than 1 MiB"
                                                  : nullptr;
  if (why == nullptr) {
    auto settings = std::make_unique<QSettings>(ToQString(file_), QSettings::IniFormat);
    QVariantMap entries;
    for (const QString& key : settings->allKeys()) entries.insert(key, settings->value(key));
    // Known only once the file was read.
    const QSettings::Status status = settings->status();
    if (status == QSettings::AccessError) return session;
    if (status == QSettings::NoError) {
      session.before = session.entries = entries;
      session.settings = std::move(settings);
      return session;
    }
    why = "cannot be parsed";
  }
  // Read on its own, the store takes the lock to set the file aside, after a second look at the
  // file itself (QSettings takes a file it read unchanged for as good as it was): another instance
  // may have replaced or set it aside meanwhile.
  if (!lock.isLocked()) {
    struct ::stat now {};
    if (!lock.tryLock(static_cast<int>(lockWait_.count()))) return session;
    if (::stat(file_.c_str(), &now) != 0 || now.st_ino != found.st_ino ||
        now.st_size != found.st_size || now.st_mtim.tv_sec != found.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != found.st_mtim.tv_nsec) {
      return Open(lock);
    }
  }
  if (!SetAside(file_, why)) return session;
  session.found.reset();
  session.settings = std::make_unique<QSettings>(ToQString(file_), QSettings::IniFormat);
  return session;
}

// Writes what the steps changed (Change takes none without `writes`). A file the user made
// read-only stays as it is, even for root; a file keeps its owner and mode, a new one is private.
bool SettingsStore::Commit(Session& session) const {
  if (session.entries == session.before) return true;
  const std::filesystem::path folder = file_.parent_path();
  const bool writable = !session.found || ((session.found->st_mode & 0222) != 0 &&
                                           ::access(file_.c_str(), W_OK) == 0);
  if (!writable || ::access(folder.c_str(), W_OK | X_OK) != 0 || !Fits(folder, session.entries)) {
    return false;
  }
  // QSettings waits for its own lock without end while it writes; a wedged one fails the change.
  QLockFile qtLock(ToQString(file_) + QStringLiteral(".lock"));
  if (!qtLock.tryLock(static_cast<int>(lockWait_.count()))) return false;
  qtLock.unlock();
  const int made = session.found ? -1 : ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (made >= 0) ::close(made);
  if (Write(*session.settings, session.entries)) {
    if (session.found && ::chown(file_.c_str(), session.found->st_uid, session.found->st_gid)) {
      qWarning("Settings file %s could not be given back to its owner", file_.c_str());
    }
    return true;
  }
  // What could not be written must not wait in QSettings' cache for the next write.
  Write(*session.settings, session.before);
  if (made >= 0) ::unlink(file_.c_str());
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
  if (writes) lock.tryLock(static_cast<int>(lockWait_.count()));
  Session session = Open(lock);
  session.writes = session.settings && lock.isLocked();
  session_ = &session;
  steps();
  session_ = nullptr;
  return Commit(session);
}

// What the file holds, as the transaction under way leaves it; empty when it cannot be read.
QVariantMap SettingsStore::Entries() const {
  QVariantMap entries;
  Transaction([&] { entries = session_->entries; }, false);
  return entries;
}

bool SettingsStore::KeyExists(std::string_view path) const {
  const std::optional<QString> group = GroupOf(path);
  return group && HasEntries(Entries(), *group);
}

std::optional<std::string> SettingsStore::ReadValue(std::string_view keyPath,
                                                    std::string_view valueName) const {
  const std::optional<QString> key = ValueKeyOf(keyPath, valueName);
  const QVariantMap entries = key ? Entries() : QVariantMap();
  if (!key || !entries.contains(*key)) return std::nullopt;
  return FromVariant(entries.value(*key));
}

// `key` is the group or value key a change works on; nothing for an unusable path.
bool SettingsStore::Change(std::optional<QString> key,
                           const std::function<void(QVariantMap&, const QString&)>& edit) {
  bool taken = false;
  const bool stored = key && Transaction([&] {
                        taken = session_->writes;
                        if (taken) edit(session_->entries, *key);
                      });
  return taken && stored;
}

bool SettingsStore::CreateKey(std::string_view path) { return Change(GroupOf(path), KeepKey); }

bool SettingsStore::WriteValue(std::string_view keyPath, std::string_view valueName,
                               std::string_view data) {
  return Change(ValueKeyOf(keyPath, valueName), [&](QVariantMap& entries, const QString& key) {
    entries.insert(key, ToVariant(data));
  });
}

bool SettingsStore::DeleteTree(std::string_view path) {
  return Change(GroupOf(path), [](QVariantMap& entries, const QString& group) {
    if (!HasEntries(entries, group)) return;
    entries.erase(entries.lowerBound(group + QLatin1Char('/')),
                  entries.lowerBound(group + QLatin1Char('0')));
    // As in the registry, the key above stays, also when this was all it held.
    const qsizetype slash = group.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) KeepKey(entries, group.left(slash));
  });
}

}  // namespace linkrake
