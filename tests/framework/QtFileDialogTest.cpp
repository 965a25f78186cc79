// The real Qt file dialog behind CFileDialog, offscreen: what its filters show, that a typed
// name survives a change of filter, and where it keeps its state.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSet>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/FileDialog.h"
#include "support/widgets/ModalTestKit.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::ModalTestKit;
using testing::TempDir;

// The HTML entry filters by *.htm*, which covers both .html and .htm; index 2 (0-based) is the
// all-files entry that AllFilesShowsNamesWithoutADot picks.
const std::vector<FileFilter> kOpenFilters = {{"Text files (*.txt)", "*.txt"},
                                              {"HTML files (*.html, *.htm)", "*.htm*"},
                                              {"All files(*.*)", "*.*"}};
// The first and third entries share *.txt, so only the reported filter index tells them apart.
const std::vector<FileFilter> kSaveFilters = {{"Text files (*.txt)", "*.txt"},
                                              {"HTML files (*.html)", "*.html"},
                                              {"Generate GetRight download list (*.txt)", "*.txt"},
                                              {"All files(*.*)", "*.*"}};

// Points an environment variable elsewhere for one scope.
class ScopedEnv {
 public:
  // Any earlier value is kept so that the destructor can put it back; setenv's last argument 1
  // overwrites an existing value.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) before_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // The optional tells an unset variable from an empty one: an unset variable is unset again
  // rather than left empty.
  ~ScopedEnv() {
    if (before_)
      ::setenv(name_, before_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive this object; a string literal
  // does.
  const char* name_;
  std::optional<std::string> before_;
};

class QtFileDialogTest : public ::testing::Test {
 protected:
  // Each test starts and ends with no state folder set, so a folder set inside a test, as in the
  // state-file test, cannot leak into the next test.
  void SetUp() override { SetFileDialogStateFolder({}); }
  void TearDown() override { SetFileDialogStateFolder({}); }

  // Found by object name among the dialog's children. A missing child is reported as a failure.
  static QComboBox& Types(QFileDialog& dialog) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    EXPECT_NE(types, nullptr);
    return *types;
  }
  static QLineEdit& Name(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(name, nullptr);
    return *name;
  }
  // Picks filter `index` (0-based) from the keyboard, as a user steps through the list.
  static void PickFilter(QFileDialog& dialog, int index) {
    // One arrow key moves the list one step, so going from 0 to 2 takes two Key_Down presses.
    // Focus is set first so that the keys reach the combo box.
    QComboBox& types = Types(dialog);
    types.setFocus();
    while (types.currentIndex() < index) QTest::keyClick(&types, Qt::Key_Down);
    while (types.currentIndex() > index) QTest::keyClick(&types, Qt::Key_Up);
  }
  // The names the dialog's list shows, once it has read the folder.
  static QSet<QString> Listed(QFileDialog& dialog, const QString& expectedOne) {
    // The list fills only after the folder is read, so the view is polled up to 100 times, 20 ms
    // apart. If expectedOne never appears, the last snapshot is returned and the caller's checks
    // report the miss.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    EXPECT_NE(view, nullptr);
    QSet<QString> names;
    for (int tries = 0; tries < 100; ++tries) {
      names.clear();
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString());
      if (names.contains(expectedOne)) break;
      QTest::qWait(20);
    }
    return names;
  }

  TempDir folder;
  ModalTestKit kit;
};

TEST_F(QtFileDialogTest, StartsInTheFolderGiven) {
  // The folder name contains a space, so the path must reach the dialog whole.
  const std::filesystem::path start = folder.Path() / "start here";
  std::filesystem::create_directories(start);
  QString shown;
  kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& dialog) {
    shown = dialog.directory().absolutePath();
    dialog.reject();
  });
  CFileDialog dialog(true);
  dialog.SetFilters(kOpenFilters);
  dialog.SetInitialFolder(start.string());
  EXPECT_EQ(dialog.DoModal(), DialogAnswer::Cancel);
  EXPECT_EQ(shown.toStdString(), start.string());
}

TEST_F(QtFileDialogTest, AllFilesShowsNamesWithoutADot) {
  folder.Write("README", "r");
  folder.Write("page.txt", "p");
  QSet<QString> asText;
  QSet<QString> asAll;
  kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& dialog) {
    dialog.setDirectory(QString::fromStdString(folder.Path().string()));
    asText = Listed(dialog, QStringLiteral("page.txt"));
    // Under *.txt, README is hidden. Switching to the all-files entry must show it, even though
    // its name has no dot.
    PickFilter(dialog, 2);
    asAll = Listed(dialog, QStringLiteral("README"));
    dialog.reject();
  });
  CFileDialog dialog(true);
  dialog.SetFilters(kOpenFilters);
  EXPECT_EQ(dialog.DoModal(), DialogAnswer::Cancel);
  EXPECT_TRUE(asText.contains("page.txt"));
  EXPECT_FALSE(asText.contains("README"));
  EXPECT_TRUE(asAll.contains("README"));
  EXPECT_TRUE(asAll.contains("page.txt"));
}

TEST_F(QtFileDialogTest, SaveTakesTheNameAsTypedWhateverFilterIsPickedAfterwards) {
  struct Case {
    const char* typed;
    int filter;  // 0-based
  };
  // Each case types a name and then picks a filter. For example, "list.html" with 0-based filter 2
  // (GetRight, *.txt) must still save as list.html, and the index reported is 3. "links" under the
  // HTML filter gets no extension added.
  for (const Case& c :
       {Case{"page.html", 3}, Case{"page.html", 0}, Case{"list.html", 2}, Case{"links", 1}}) {
    SCOPED_TRACE(std::string(c.typed) + " then filter " + std::to_string(c.filter + 1));
    std::string shownAfterPick;
    kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(folder.Path().string()));
      QLineEdit& name = Name(dialog);
      name.setFocus();
      QTest::keyClicks(&name, QString::fromLatin1(c.typed));
      PickFilter(dialog, c.filter);
      shownAfterPick = name.text().toStdString();
      // Focus goes back to the name field before Return, so that the key confirms from there and
      // not from the combo box that PickFilter focused.
      name.setFocus();
      QTest::keyClick(&name, Qt::Key_Return);
    });
    CFileDialog dialog(false);
    dialog.SetFilters(kSaveFilters);
    ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
    EXPECT_EQ(shownAfterPick, c.typed);
    EXPECT_EQ(dialog.GetPathName(), folder.File(c.typed));
    EXPECT_EQ(dialog.GetFilterIndex(), c.filter + 1);
  }
}

TEST_F(QtFileDialogTest, KeepsItsStateInAFolderOfOursNeverInQtsSharedFile) {
  TempDir config;
  // Pointing XDG_CONFIG_HOME at a temporary folder means Qt's shared state file, if written, would
  // appear under config, where the test checks that it never does.
  const ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().string());
  const std::filesystem::path shared = config.Path() / kFileDialogStateFile;
  TempDir ours;

  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "with a state folder" : "without one");
    // Without a state folder nothing may be written to ours. With one set, the state file must
    // appear there.
    SetFileDialogStateFolder(keep ? ours.Path().string() : std::string());
    kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(folder.Path().string()));
      dialog.reject();
    });
    CFileDialog dialog(true);
    dialog.SetFilters(kOpenFilters);
    EXPECT_EQ(dialog.DoModal(), DialogAnswer::Cancel);
    EXPECT_FALSE(std::filesystem::exists(shared));
    EXPECT_EQ(std::filesystem::exists(ours.Path() / kFileDialogStateFile), keep);
  }
}

}  // namespace
}  // namespace linkrake
