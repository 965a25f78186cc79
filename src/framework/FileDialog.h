#pragma once
// The open- and save-file dialog; a save dialog asks before the name chosen replaces a file.
#include <string>
#include <vector>

#include "framework/StandIn.h"

class QWidget;

namespace linkrake {

struct FileFilter {
  std::string description;  // "Text files (*.txt)"
  std::string pattern;      // "*.txt"; several patterns separated by ';'
};

struct FileDialogRequest {
  bool open = true;                 // false: a save dialog
  std::string folder;               // where the dialog starts; empty: where it would anyway
  std::vector<FileFilter> filters;  // the first is current when the dialog opens
  QWidget* owner = nullptr;
};

struct FileDialogResult {
  bool accepted = false;
  std::string pathName;  // the full path, as entered
  int filterIndex = 0;   // 1-based index of the filter current at the end, 0 without filters
};

// A test's stand-in for the dialog: answers the request as the user would.
using FileDialogStandIn = StandIn<FileDialogResult(const FileDialogRequest&)>;

// Qt's file dialog keeps its state (last folder, history, view) in the "QtProject.conf" that
// every Qt program shares; ours keeps it in a file of that name in `folder`. Empty (the start):
// nothing is kept from one dialog to the next.
inline constexpr char kFileDialogStateFile[] = "QtProject.conf";
void SetFileDialogStateFolder(const std::string& folder);
const std::string& FileDialogStateFolder();

class CFileDialog {
 public:
  explicit CFileDialog(bool openFileDialog) { request_.open = openFileDialog; }

  // Ok when the user confirmed a name, else Cancel.
  DialogAnswer DoModal();
  void SetFilters(std::vector<FileFilter> filters) { request_.filters = std::move(filters); }
  void SetInitialFolder(std::string folder) { request_.folder = std::move(folder); }
  std::string GetPathName() const { return result_.pathName; }
  // The extension of the chosen name without its dot; empty when it has none.
  std::string GetFileExt() const;
  int GetFilterIndex() const { return result_.filterIndex; }

 private:
  FileDialogRequest request_;
  FileDialogResult result_;
};

}  // namespace linkrake
