#pragma once
// The open- and save-file dialog. The dialog itself is a service, so that a test can answer it;
// the real one is Qt's.
#include <string>
#include <utility>
#include <vector>

#include "framework/DialogAnswer.h"
#include "framework/ServiceSlot.h"

class QWidget;

namespace linkrake {

struct FileFilter {
  std::string description;  // "Text files(*.txt)"
  std::string pattern;      // "*.txt"; several patterns separated by ';'
};

struct FileDialogOptions {
  // A save dialog asks before the chosen name replaces an existing file.
  bool overwritePrompt = true;
};

struct FileDialogRequest {
  bool open = true;  // false: a save dialog
  std::string defaultExtension;
  std::string fileName;
  std::string folder;  // where the dialog starts; empty: where it would anyway
  FileDialogOptions options;
  std::vector<FileFilter> filters;
  int filterIndex = 1;  // 1-based: the filter current when the dialog opens
  QWidget* owner = nullptr;
};

struct FileDialogResult {
  bool accepted = false;
  std::string pathName;  // the full path, as entered
  int filterIndex = 0;   // 1-based index of the filter current at the end, 0 without filters
};

class IFileDialogService {
 public:
  virtual ~IFileDialogService() = default;
  virtual FileDialogResult Run(const FileDialogRequest& request) = 0;
};

// Where Qt's file dialog keeps its state (last folder, history, view) in a "QtProject.conf" of
// this program's own, instead of the file in the user's configuration folder that every Qt
// program shares. Empty (the start): nothing is kept from one dialog to the next.
inline constexpr char kFileDialogStateFile[] = "QtProject.conf";
void SetFileDialogStateFolder(const std::string& folder);
const std::string& FileDialogStateFolder();

// Dialogs go to the service in place for the scope (tests); else to the real Qt dialog.
using ScopedFileDialogService = ScopedService<IFileDialogService>;

class CFileDialog {
 public:
  explicit CFileDialog(bool openFileDialog, const char* defaultExtension = nullptr,
                       const char* fileName = nullptr, FileDialogOptions options = {},
                       QWidget* parent = nullptr);

  // Ok when the user confirmed a name, else Cancel.
  DialogAnswer DoModal();
  // The filters offered, in order.
  void SetFilters(std::vector<FileFilter> filters) { filters_ = std::move(filters); }
  // The 1-based index of the filter current when the dialog opens (the first for 0 or out of
  // range); after Ok, the one current when it closed (0 without filters).
  void SetFilterIndex(int index) { filterIndex_ = index; }
  int GetFilterIndex() const { return filterIndex_; }
  // The folder the dialog starts in (empty, the start: where Qt's dialog would).
  void SetInitialFolder(std::string folder) { folder_ = std::move(folder); }
  std::string GetPathName() const { return pathName_; }
  // The extension of the chosen name without its dot; empty when it has none.
  std::string GetFileExt() const;
  std::string GetFileName() const;

 private:
  bool open_;
  std::string defaultExtension_;
  std::string fileName_;
  std::string folder_;
  FileDialogOptions options_;
  QWidget* parent_;
  std::string pathName_;
  std::vector<FileFilter> filters_;
  int filterIndex_ = 0;
};

}  // namespace linkrake
