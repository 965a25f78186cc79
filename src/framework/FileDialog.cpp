#include "framework/FileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "framework/DisplayText.h"
#include "framework/MainWindow.h"

namespace linkrake {
namespace {

std::string g_stateFolder;

// Qt reads a filter's patterns from the last parenthesised part of its text; the description
// is shown as it is, so one that names other patterns still filters by its own.
QString QtFilter(const FileFilter& filter) {
  QStringList patterns;
  // "*.*" names every file, those without a dot in their name too.
  for (const QString& pattern : DisplayText(filter.pattern).split(u';', Qt::SkipEmptyParts))
    patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                            : pattern.trimmed());
  return DisplayText(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

void PointQtSettingsAt(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// In a save dialog, Qt puts the new filter's extension in place of the typed one when the user
// picks another filter ("page.html" becomes "page.txt"). The name is taken as entered, so the
// typed one is put back.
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

FileDialogResult RunQtFileDialog(const FileDialogRequest& request) {
  if (!qApp) return {};
  // While the dialog is open, Qt's user-wide settings go to our own folder (a throwaway one
  // when none was given); the dialog reads them when it opens and writes them when it goes.
  std::optional<QTemporaryDir> throwaway;
  if (g_stateFolder.empty()) throwaway.emplace();
  PointQtSettingsAt(throwaway ? throwaway->path() : QString::fromStdString(g_stateFolder));
  const auto restore = qScopeGuard([] {
    PointQtSettingsAt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  });
  QFileDialog dialog(request.owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // A name that does not exist yet is accepted in both modes; the caller reports what it
  // cannot open.
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const FileFilter& filter : request.filters) filters << QtFilter(filter);
  dialog.setNameFilters(filters);
  if (!request.folder.empty()) dialog.setDirectory(QFile::decodeName(request.folder.c_str()));
  if (!request.open) KeepTypedNameAcrossFilters(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  FileDialogResult result{true, dialog.selectedFiles().front().toUtf8().toStdString()};
  // With the patterns hidden, Qt reports the filter as it shows it: the description alone.
  const QString selected = dialog.selectedNameFilter();
  for (std::size_t i = 0; i < request.filters.size() && !result.filterIndex; ++i)
    if (filters[static_cast<qsizetype>(i)] == selected ||
        DisplayText(request.filters[i].description).simplified() == selected.simplified())
      result.filterIndex = static_cast<int>(i) + 1;
  if (!filters.isEmpty() && !result.filterIndex) result.filterIndex = 1;
  return result;
}

}  // namespace

void SetFileDialogStateFolder(const std::string& folder) { g_stateFolder = folder; }
const std::string& FileDialogStateFolder() { return g_stateFolder; }

DialogAnswer CFileDialog::DoModal() {
  request_.owner = MainWindow();
  const auto& standIn = FileDialogStandIn::Current();
  result_ = standIn ? standIn(request_) : RunQtFileDialog(request_);
  return result_.accepted ? DialogAnswer::Ok : DialogAnswer::Cancel;
}

std::string CFileDialog::GetFileExt() const {
  const std::string name = std::filesystem::path(result_.pathName).filename().string();
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace linkrake
