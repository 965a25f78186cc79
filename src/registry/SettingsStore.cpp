#include "registry/SettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QtDebug>
#include <algorithm>
#include <system_error>

#include "output/AsciiCase.h"
#include "registry/SettingsLocation.h"

namespace linkrake {
namespace {

// Long enough for another instance to finish one change, short enough that a wedged lock never
// freezes the program: the change then fails and the caller reports it.
constexpr int kLockWaitMs = 5000;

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
    if (name.empty() || unusable || cut + 1 == path.size()) {
      return std::nullopt;
    }
    group += (group.isEmpty() ? QString() : QStringLiteral("/")) + SettingsName(name);
    path.remove_prefix(cut == std::string_view::npos ? path.size() : cut + 1);
  }
  return group;
}

std::optional<QString> ValueKeyOf(std::string_view keyPath, std::string_view valueName) {
  const std::optional<QString> group = GroupOf(keyPath);
  if (!group || valueName.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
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

std::optional<QByteArray> ReadBytes(const QString& file) {
  QFile in(file);
  if (!in.exists()) {
    return QByteArray();
  }
  QByteArray bytes;
  if (in.open(QIODevice::ReadOnly)) {
    bytes = in.readAll();
  }
  return in.isOpen() && in.error() == QFileDevice::NoError ? std::optional(bytes) : std::nullopt;
}

// The file is read and written through copies of its own: QSettings reads a file it has read
// before again only when its size or time (to the millisecond) changed, and keeps a change it
// could not write for the next one made in the process.

// What QSettings reads from these bytes; AccessError when no copy can be made.
QSettings::Status Parse(const QByteArray& bytes, QVariantMap& entries) {
  QTemporaryFile copy;
  if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
    return QSettings::AccessError;
  }
  QSettings settings(copy.fileName(), QSettings::IniFormat);
  for (const QString& key : settings.allKeys()) {
    entries.insert(key, settings.value(key));
  }
  return settings.status();
}

// The bytes QSettings writes for these entries, read back to be sure: Qt 6.4's does not notice a
// write that fails while its last buffer is flushed (a full disk) and reports success.
std::optional<QByteArray> Format(const QVariantMap& entries) {
  QTemporaryFile copy;
  if (!copy.open()) {
    return std::nullopt;
  }
  QSettings settings(copy.fileName(), QSettings::IniFormat);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    settings.setValue(it.key(), it.value());
  }
  settings.sync();
  std::optional<QByteArray> bytes = ReadBytes(copy.fileName());
  QVariantMap written;
  if (settings.status() != QSettings::NoError || !bytes ||
      Parse(*bytes, written) != QSettings::NoError || written != entries) {
    return std::nullopt;
  }
  return bytes;
}

// Replaces the file in one step, unbuffered so that a short write shows at write() itself. A file
// the user made read-only stays as it is, even though its folder would let us replace it.
bool Save(const QString& file, const QByteArray& bytes) {
  const QFileInfo existing(file);
  if (existing.exists() && !existing.isWritable()) {
    return false;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return false;
  }
  if (!existing.exists()) {
    // Recent addresses and files are the user's own business.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(DefaultSettingsFolder()) {}

SettingsStore::SettingsStore(const std::filesystem::path& folder)
    : file_(folder / kSettingsFileName) {}

// A file that cannot be parsed is set aside under the lock, after a second look: another
// instance may just have replaced it or set it aside already.
std::optional<QVariantMap> SettingsStore::Load(bool locked) const {
  const QString file = ToQString(file_);
  const std::optional<QByteArray> bytes = ReadBytes(file);
  QVariantMap entries;
  const QSettings::Status status = bytes ? Parse(*bytes, entries) : QSettings::AccessError;
  if (status != QSettings::FormatError) {
    return status == QSettings::NoError ? std::optional(entries) : std::nullopt;
  }
  if (!locked) {
    QLockFile lock(file + QStringLiteral(".lock"));
    return lock.tryLock(kLockWaitMs) ? Load(true) : std::nullopt;
  }
  const QString stem = file + QStringLiteral(".corrupt-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = stem;
  for (int n = 2; QFile::exists(target); ++n) {
    target = stem + QLatin1Char('-') + QString::number(n);
  }
  if (!QFile::rename(file, target)) {
    qWarning("Settings file %s cannot be read and cannot be set aside", qPrintable(file));
    return std::nullopt;
  }
  qWarning("Settings file %s cannot be read; kept as %s, starting with empty settings",
           qPrintable(file), qPrintable(target));
  return QVariantMap();
}

bool SettingsStore::Transaction(const std::function<void()>& steps) {
  if (!locked_) {
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    QLockFile lock(ToQString(file_) + QStringLiteral(".lock"));
    // Where no lock can be made nothing can be written either: reading goes on, and a
    // change fails on its own.
    if (!lock.tryLock(kLockWaitMs) && lock.error() != QLockFile::PermissionError) {
      return false;
    }
    locked_ = true;
    steps();
    locked_ = false;
    return true;
  }
  steps();
  return true;
}

// `edit` returns false when there is nothing to write.
bool SettingsStore::Change(const std::function<bool(QVariantMap&)>& edit) {
  if (!locked_) {
    bool changed = false;
    return Transaction([&] { changed = Change(edit); }) && changed;
  }
  std::optional<QVariantMap> entries = Load(true);
  if (!entries || !edit(*entries)) {
    return entries.has_value();
  }
  const std::optional<QByteArray> bytes = Format(*entries);
  return bytes && Save(ToQString(file_), *bytes);
}

bool SettingsStore::KeyExists(std::string_view path) const {
  const std::optional<QString> group = GroupOf(path);
  const std::optional<QVariantMap> entries = group ? Load(locked_) : std::nullopt;
  return entries && (group->isEmpty() || HasEntries(*entries, *group));
}

std::optional<std::string> SettingsStore::ReadValue(std::string_view keyPath,
                                                    std::string_view valueName) const {
  const std::optional<QString> key = ValueKeyOf(keyPath, valueName);
  const std::optional<QVariantMap> entries = key ? Load(locked_) : std::nullopt;
  if (!entries || !entries->contains(*key)) {
    return std::nullopt;
  }
  return FromVariant(entries->value(*key));
}

bool SettingsStore::CreateKey(std::string_view path) {
  const std::optional<QString> group = GroupOf(path);
  return group && Change([&](QVariantMap& entries) {
           if (group->isEmpty() || HasEntries(entries, *group)) {
             return false;
           }
           entries.insert(*group + QLatin1Char('/') + kKeyMark, QString());
           return true;
         });
}

bool SettingsStore::WriteValue(std::string_view keyPath, std::string_view valueName,
                               std::string_view data) {
  const std::optional<QString> key = ValueKeyOf(keyPath, valueName);
  return key && Change([&](QVariantMap& entries) {
           if (entries.contains(*key) && FromVariant(entries.value(*key)) == data) {
             return false;
           }
           entries.insert(*key, ToVariant(data));
           return true;
         });
}

bool SettingsStore::DeleteTree(std::string_view path) {
  const std::optional<QString> group = GroupOf(path);
  return group && !group->isEmpty() && Change([&](QVariantMap& entries) {
           if (!HasEntries(entries, *group)) {
             return false;
           }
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
    if (!key) {
      return false;
    }
    entries.emplace_back(*key, ToVariant(data));
  }
  return group && !group->isEmpty() && Change([&](QVariantMap& stored) {
           RemoveGroup(stored, *group);
           if (entries.empty()) {
             stored.insert(*group + QLatin1Char('/') + kKeyMark, QString());
           }
           for (const auto& [key, value] : entries) {
             stored.insert(key, value);
           }
           return true;
         });
}

}  // namespace linkrake
