#include "framework/FileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <algorithm>
#include <filesystem>

#include "framework/DisplayText.h"
#include "framework/MainWindow.h"

namespace linkrake {
namespace {

// Qt reads a filter's patterns from the last parenthesised part of its text; the description
// is shown as it is (the patterns' part hidden), so a description that names other patterns
// than it filters by still filters by its own.
QString QtFilterPatterns(const std::string& patterns) {
  QStringList qtPatterns;
  for (const QString& pattern : DisplayText(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // "*.*" names every file, those without a dot in their name too.
    const QString trimmed = pattern.trimmed();
    qtPatterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
  }
  return qtPatterns.join(QLatin1Char(' '));
}

QString QtFilter(const FileFilter& filter) {
  return DisplayText(filter.description) + QStringLiteral(" (") + QtFilterPatterns(filter.pattern) +
         QLatin1Char(')');
}

std::string& StateFolder() {
  static std::string folder;
  return folder;
}

// Qt's file dialog keeps its last folder, history and view in "QtProject.conf" of the user's
// configuration folder, a file every Qt program shares. While one of ours is open, Qt's
// user-wide settings go to a folder of this program's own instead (a throwaway one when none
// was given); the dialog reads them when it opens and writes them when it goes.
class QtSettingsRedirect {
 public:
  QtSettingsRedirect() {
    QString folder = QString::fromStdString(StateFolder());
    if (folder.isEmpty()) {
      throwaway_ = std::make_unique<QTemporaryDir>();
      folder = throwaway_->path();
    }
    Point(folder);
  }
  ~QtSettingsRedirect() {
    Point(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  QtSettingsRedirect(const QtSettingsRedirect&) = delete;
  QtSettingsRedirect& operator=(const QtSettingsRedirect&) = delete;

 private:
  static void Point(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  }
  std::unique_ptr<QTemporaryDir> throwaway_;
};

// In a save dialog, Qt puts the new filter's extension in place of the typed one when the
// user picks another filter ("page.html" becomes "page.*" or "page.txt"). The name is taken
// as entered, so the typed one is put back.
void KeepTypedNameAcrossFilters(QFileDialog& dialog) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (!name || !types) return;
  auto typed = std::make_shared<QString>();
  // The index changes before Qt rewrites the name; the choice is announced after.
  QObject::connect(types, &QComboBox::currentIndexChanged, &dialog,
                   [name, typed] { *typed = name->text(); });
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [name, typed] {
    if (name->text() != *typed) name->setText(*typed);
  });
}

// The 1-based index of the filter the dialog reports as current. With the patterns hidden, Qt
// reports the filter as it shows it (the description alone).
int FilterIndexOf(const QString& selected, const QStringList& filters,
                  const FileDialogRequest& request) {
  auto index = filters.indexOf(selected);
  for (qsizetype i = 0; index < 0 && i < static_cast<qsizetype>(request.filters.size()); ++i)
    if (DisplayText(request.filters[static_cast<std::size_t>(i)].description).simplified() ==
        selected.simplified())
      index = i;
  return index < 0 ? 1 : static_cast<int>(index) + 1;
}

class QtFileDialogService : public IFileDialogService {
 public:
  FileDialogResult Run(const FileDialogRequest& request) override {
    FileDialogResult result;
    if (!qApp) return result;
    const QtSettingsRedirect redirect;
    QFileDialog dialog(request.owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A name that does not exist yet is accepted in both modes; the caller reports what it
    // cannot open.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     request.open || !request.options.overwritePrompt);
    if (!request.defaultExtension.empty())
      dialog.setDefaultSuffix(DisplayText(request.defaultExtension));
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << QtFilter(filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.folder.empty()) dialog.setDirectory(QFile::decodeName(request.folder.c_str()));
    if (!request.fileName.empty()) dialog.selectFile(DisplayText(request.fileName));
    if (!request.open) KeepTypedNameAcrossFilters(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.accepted = true;
    result.pathName = dialog.selectedFiles().front().toUtf8().toStdString();
    if (!filters.isEmpty())
      result.filterIndex = FilterIndexOf(dialog.selectedNameFilter(), filters, request);

    return result;
  }
};

IFileDialogService& Service() {
  static QtFileDialogService real;
  return ServiceSlot<IFileDialogService>::Get(real);
}

std::string FileNamePart(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

void SetFileDialogStateFolder(const std::string& folder) { StateFolder() = folder; }
const std::string& FileDialogStateFolder() { return StateFolder(); }

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName,
                         FileDialogOptions options, QWidget* parent)
    : open_(openFileDialog),
      defaultExtension_(defaultExtension ? defaultExtension : ""),
      fileName_(fileName ? fileName : ""),
      options_(options),
      parent_(parent) {}

DialogAnswer CFileDialog::DoModal() {
  FileDialogRequest request;
  request.open = open_;
  request.defaultExtension = defaultExtension_;
  request.fileName = fileName_;
  request.folder = folder_;
  request.options = options_;
  request.filters = filters_;
  request.filterIndex = std::max(1, filterIndex_);
  if (!request.filters.empty())
    request.filterIndex = std::min(request.filterIndex, static_cast<int>(request.filters.size()));
  request.owner = parent_ ? parent_ : MainWindow();
  const FileDialogResult result = Service().Run(request);
  if (!result.accepted) return DialogAnswer::Cancel;
  pathName_ = result.pathName;
  filterIndex_ = result.filterIndex;
  return DialogAnswer::Ok;
}

std::string CFileDialog::GetFileName() const { return FileNamePart(pathName_); }

std::string CFileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace linkrake
