// The framework's message box and file dialog: the rules they add (caption, owner, default icon,
// filter list, extension) through recording stand-ins, and the real Qt windows driven offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <optional>

#include "framework/AppName.h"
#include "framework/FileDialog.h"
#include "framework/MainWindow.h"
#include "framework/MessageBox.h"
#include "framework/Shell.h"
#include "support/widgets/ModalTestKit.h"
#include "support/widgets/RecordingFileDialog.h"
#include "support/widgets/RecordingMessageBox.h"
#include "support/widgets/RecordingShell.h"
#include "res/ResourceIds.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

// The program's name and main window for one test.
class ServicesTest : public ::testing::Test {
 protected:
  // The path ends in .exe, and AppName drops it, giving "linkrake" as the caption. TearDown clears
  // the main window and the name, so later tests see no owner.
  void SetUp() override {
    SetAppNameFromPath("/opt/linkrake/bin/linkrake.exe");
    SetMainWindow(&mainWindow);
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    SetAppNameFromPath("");
  }
  QWidget mainWindow;
};

// Only the last extension is removed: "Link.Rake.bin" becomes "Link.Rake", and a name with no dot
// stays as it is.
TEST_F(ServicesTest, AppNameIsTheExecutablesNameWithoutExtension) {
  EXPECT_EQ(AppName(), "linkrake");
  SetAppNameFromPath("relative/Link.Rake.bin");
  EXPECT_EQ(AppName(), "Link.Rake");
  SetAppNameFromPath("linkrake");
  EXPECT_EQ(AppName(), "linkrake");
}

// The type passed to AfxMessageBox, and the type the box is expected to be asked with.
struct IconCase {
  const char* name;
  BoxType type;
  BoxType shownType;
};

class MessageBoxIcon : public ServicesTest, public ::testing::WithParamInterface<IconCase> {};

// The recorded request shows what AfxMessageBox adds: the app name as caption, the main window as
// owner, and the text unchanged, newline included.
TEST_P(MessageBoxIcon, BoxNamingNoIconGetsTheExclamation) {
  const IconCase& c = GetParam();
  testing::RecordingMessageBox boxes;
  boxes.Answer(DialogAnswer::No);
  EXPECT_EQ(AfxMessageBox("Line one\nline two", c.type), DialogAnswer::No);
  ASSERT_EQ(boxes.requests.size(), 1u);
  const MessageBoxRequest& r = boxes.requests[0];
  EXPECT_EQ(r.type, c.shownType);
  EXPECT_EQ(r.caption, "linkrake");
  EXPECT_EQ(r.owner, &mainWindow);
  EXPECT_EQ(r.text, "Line one\nline two");
}

// A type with no icon gains Exclamation; a type that names any icon keeps it.
const IconCase kIcons[] = {
    {"Ok", BoxType(BoxButtons::Ok), BoxType(BoxButtons::Ok, BoxIcon::Exclamation)},
    {"OkCancel", BoxType(BoxButtons::OkCancel),
     BoxType(BoxButtons::OkCancel, BoxIcon::Exclamation)},
    {"YesNo", BoxType(BoxButtons::YesNo), BoxType(BoxButtons::YesNo, BoxIcon::Exclamation)},
    {"YesNoCancel", BoxType(BoxButtons::YesNoCancel),
     BoxType(BoxButtons::YesNoCancel, BoxIcon::Exclamation)},
    {"ErrorKept", BoxType(BoxButtons::Ok, BoxIcon::Error), BoxType(BoxButtons::Ok, BoxIcon::Error)},
    {"QuestionKept", BoxType(BoxButtons::YesNo, BoxIcon::Question),
     BoxType(BoxButtons::YesNo, BoxIcon::Question)},
    {"InformationKept", BoxType(BoxButtons::OkCancel, BoxIcon::Information),
     BoxType(BoxButtons::OkCancel, BoxIcon::Information)},
    {"ExclamationKept", BoxType(BoxButtons::Ok, BoxIcon::Exclamation),
     BoxType(BoxButtons::Ok, BoxIcon::Exclamation)},
};

// Each case's name becomes the test name; gtest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AfxMessageBox, MessageBoxIcon, ::testing::ValuesIn(kIcons),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                           return std::string(info.param.name);
                         });

// The real box: what it shows and which code each answer gives.
struct RealBoxCase {
  const char* name;
  BoxType type;
  std::vector<QMessageBox::StandardButton> buttons;
  QMessageBox::Icon icon;
  // When click is empty, key is sent to the box instead; the cases that click use Qt::Key_unknown
  // as a filler.
  std::optional<QMessageBox::StandardButton> click;  // else a key
  Qt::Key key;
  DialogAnswer expected;
};

class RealMessageBox : public ServicesTest, public ::testing::WithParamInterface<RealBoxCase> {};

TEST_P(RealMessageBox, ShowsTheTextCaptionButtonsAndIconAndAnswersTheButtonPressed) {
  const RealBoxCase& c = GetParam();
  testing::ModalTestKit kit;
  // The Exclamation default shows as QMessageBox::Warning and Error shows as Critical. The buttons
  // are sorted before comparing, so the order in which the box lays them out does not matter.
  kit.OnNextModalWidget<QMessageBox>([&](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), "linkrake");
    EXPECT_EQ(box.text(), QString::fromUtf8("Größe unbekannt.\n(/tmp/ä)"));
    EXPECT_EQ(box.icon(), c.icon);
    EXPECT_EQ(box.parentWidget(), &mainWindow);
    std::vector<QMessageBox::StandardButton> shown;
    for (QAbstractButton* button : box.buttons()) shown.push_back(box.standardButton(button));
    std::sort(shown.begin(), shown.end());
    auto expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    if (c.click)
      box.button(*c.click)->click();
    else
      QTest::keyClick(&box, c.key);
  });
  EXPECT_EQ(AfxMessageBox("Größe unbekannt.\n(/tmp/ä)", c.type), c.expected);
}

// Escape gives Ok on an Ok-only box and Cancel when Cancel exists. Return takes the default
// button, Ok or Yes.
const RealBoxCase kRealBoxes[] = {
    {"OkEscapeIsOk",
     BoxType(BoxButtons::Ok),
     {QMessageBox::Ok},
     QMessageBox::Warning,
     std::nullopt,
     Qt::Key_Escape,
     DialogAnswer::Ok},
    {"OkCancelEscapeIsCancel",
     BoxType(BoxButtons::OkCancel),
     {QMessageBox::Ok, QMessageBox::Cancel},
     QMessageBox::Warning,
     std::nullopt,
     Qt::Key_Escape,
     DialogAnswer::Cancel},
    {"OkCancelEnterIsOk",
     BoxType(BoxButtons::OkCancel),
     {QMessageBox::Ok, QMessageBox::Cancel},
     QMessageBox::Warning,
     std::nullopt,
     Qt::Key_Return,
     DialogAnswer::Ok},
    {"YesNoNo",
     BoxType(BoxButtons::YesNo, BoxIcon::Question),
     {QMessageBox::Yes, QMessageBox::No},
     QMessageBox::Question,
     QMessageBox::No,
     Qt::Key_unknown,
     DialogAnswer::No},
    {"YesNoEnterIsYes",
     BoxType(BoxButtons::YesNo),
     {QMessageBox::Yes, QMessageBox::No},
     QMessageBox::Warning,
     std::nullopt,
     Qt::Key_Return,
     DialogAnswer::Yes},
    {"YesNoCancelCancel",
     BoxType(BoxButtons::YesNoCancel),
     {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
     QMessageBox::Warning,
     QMessageBox::Cancel,
     Qt::Key_unknown,
     DialogAnswer::Cancel},
    {"ErrorOk",
     BoxType(BoxButtons::Ok, BoxIcon::Error),
     {QMessageBox::Ok},
     QMessageBox::Critical,
     QMessageBox::Ok,
     Qt::Key_unknown,
     DialogAnswer::Ok},
    {"InformationOk",
     BoxType(BoxButtons::Ok, BoxIcon::Information),
     {QMessageBox::Ok},
     QMessageBox::Information,
     QMessageBox::Ok,
     Qt::Key_unknown,
     DialogAnswer::Ok},
};

INSTANTIATE_TEST_SUITE_P(Qt, RealMessageBox, ::testing::ValuesIn(kRealBoxes),
                         [](const ::testing::TestParamInfo<RealBoxCase>& info) {
                           return std::string(info.param.name);
                         });

const std::vector<FileFilter> kSaveFilters = {{"Text files (*.txt)", "*.txt"},
                                              {"HTML files (*.html)", "*.html"},
                                              {"GetRight download list (*.txt)", "*.txt"},
                                              {"All files(*.*)", "*.*"}};

TEST_F(ServicesTest, FileDialogAsksWithItsFiltersAndReadsBackPathAndFilterIndex) {
  testing::RecordingFileDialog files;
  files.Accept("/home/u/out/links.html", 3);
  CFileDialog dialog(false);
  dialog.SetFilters(kSaveFilters);
  ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
  EXPECT_EQ(dialog.GetPathName(), "/home/u/out/links.html");
  EXPECT_EQ(dialog.GetFileExt(), "html");
  EXPECT_EQ(dialog.GetFilterIndex(), 3);

  ASSERT_EQ(files.requests.size(), 1u);
  const FileDialogRequest& r = files.requests[0];
  // A dialog built with false is a save dialog, so the request must not be an open.
  EXPECT_FALSE(r.open);
  EXPECT_EQ(r.owner, &mainWindow);
  ASSERT_EQ(r.filters.size(), 4u);
  EXPECT_EQ(r.filters[2].description, "GetRight download list (*.txt)");
  EXPECT_EQ(r.filters[3].pattern, "*.*");
}

// The application hands its filters over as a list; the dialog asks with them as they are.
TEST_F(ServicesTest, FileDialogAsksWithAListOfFilters) {
  testing::RecordingFileDialog files;
  files.Accept("/home/u/page.htm", 2);
  CFileDialog dialog(true);
  // The HTML description lists two extensions, but the filter passed on keeps its single pattern
  // *.htm* unchanged.
  dialog.SetFilters({{"Text files (*.txt)", "*.txt"}, {"HTML files (*.html, *.htm)", "*.htm*"}});
  ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
  EXPECT_EQ(dialog.GetFilterIndex(), 2);
  ASSERT_EQ(files.requests.size(), 1u);
  const std::vector<FileFilter>& filters = files.requests[0].filters;
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Text files (*.txt)");
  EXPECT_EQ(filters[0].pattern, "*.txt");
  EXPECT_EQ(filters[1].description, "HTML files (*.html, *.htm)");
  EXPECT_EQ(filters[1].pattern, "*.htm*");
}

TEST_F(ServicesTest, CancelledFileDialogChangesNothing) {
  testing::RecordingFileDialog files;
  // After Cancel the path stays empty and the filter index stays 0, which no 1-based pick can
  // give.
  files.Cancel();
  CFileDialog dialog(true);
  dialog.SetFilters(kSaveFilters);
  EXPECT_EQ(dialog.DoModal(), DialogAnswer::Cancel);
  EXPECT_EQ(dialog.GetPathName(), "");
  EXPECT_EQ(dialog.GetFilterIndex(), 0);
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_TRUE(files.requests[0].open);
  EXPECT_EQ(files.requests[0].filters.size(), 4u);
}

struct ExtCase {
  const char* name;
  std::string path;
  std::string ext;
};

class FileExt : public ::testing::TestWithParam<ExtCase> {};

TEST_P(FileExt, IsTheTextAfterTheNamesLastDot) {
  testing::RecordingFileDialog files;
  files.Accept(GetParam().path);
  CFileDialog dialog(false);
  ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
  EXPECT_EQ(dialog.GetFileExt(), GetParam().ext);
}

// The extension is the text after the last dot of the file name only: a dot in a folder gives
// none, a trailing dot gives an empty one, and case, spaces and UTF-8 bytes are kept.
const ExtCase kExts[] = {
    {"Plain", "/home/u/links.txt", "txt"},
    {"KeepsCase", "/home/u/LINKS.HTML", "HTML"},
    {"LastDotOnly", "/home/u/links.tar.gz", "gz"},
    {"NoDot", "/home/u/links", ""},
    {"DotInTheFolderOnly", "/home/u/my.links/list", ""},
    {"TrailingDot", "/home/u/links.", ""},
    {"SpacesKept", "/home/u/my links.my ext", "my ext"},
    {"Utf8Name", "/home/u/liste.größe", "größe"},
};

INSTANTIATE_TEST_SUITE_P(GetFileExt, FileExt, ::testing::ValuesIn(kExts),
                         [](const ::testing::TestParamInfo<ExtCase>& info) {
                           return std::string(info.param.name);
                         });

// The real Qt dialog, driven through its own widgets.
QLineEdit* NameEdit(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}
QComboBox* TypeCombo(QFileDialog& dialog) {
  return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}
// What the dialog's Open or Save button does.
void Confirm(QFileDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); }

TEST_F(ServicesTest, RealSaveDialogShowsTheDescriptionsAndReportsTheChosenFilter) {
  testing::TempDir dir;
  const std::string path = dir.File("links.html");
  testing::ModalTestKit kit;
  kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d.parentWidget(), &mainWindow);
    QComboBox* types = TypeCombo(d);
    QLineEdit* name = NameEdit(d);
    ASSERT_TRUE(types && name);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Text files (*.txt)", "HTML files (*.html)",
                                  "GetRight download list (*.txt)", "All files(*.*)"}));
    EXPECT_EQ(types->currentIndex(), 0);
    // setCurrentIndex alone does not emit activated, so the signal is also emitted to make the
    // dialog react as to a user's pick; 0-based 2 is reported as filter index 3.
    types->setCurrentIndex(2);
    emit types->activated(2);
    name->setText(QString::fromStdString(path));
    Confirm(d);
  });
  CFileDialog dialog(false);
  dialog.SetFilters(kSaveFilters);
  ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
  EXPECT_EQ(dialog.GetPathName(), path);
  EXPECT_EQ(dialog.GetFilterIndex(), 3);
  // The GetRight filter's *.txt does not change the typed name, so the extension stays html.
  EXPECT_EQ(dialog.GetFileExt(), "html");
}

TEST_F(ServicesTest,
       RealOpenDialogAcceptsANameThatDoesNotExistAndFiltersByThePatternNotTheDescription) {
  testing::TempDir dir;
  dir.Write("page.html", "<a href=\"x\">");
  dir.Write("page.htmlx", "");
  dir.Write("notes.txt", "");
  const std::string missing = dir.File("missing.txt");
  testing::ModalTestKit kit;
  kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
    // "HTML files (*.html, *.htm)" filters by *.htm*, which takes both pages.
    ASSERT_EQ(d.nameFilters().size(), 3);
    // The filter text ends with the pattern, not with the description's own bracketed list.
    EXPECT_TRUE(d.nameFilters()[1].endsWith("(*.htm*)")) << d.nameFilters()[1].toStdString();
    ASSERT_NE(TypeCombo(d), nullptr);
    EXPECT_EQ(TypeCombo(d)->currentIndex(), 0);
    NameEdit(d)->setText(QString::fromStdString(missing));
    Confirm(d);
  });
  CFileDialog dialog(true);
  dialog.SetFilters({{"Text files (*.txt)", "*.txt"},
                     {"HTML files (*.html, *.htm)", "*.htm*"},
                     {"All files(*.*)", "*.*"}});
  ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
  EXPECT_EQ(dialog.GetPathName(), missing);
  EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

struct OverwriteCase {
  const char* name;
  bool exists;
  bool asked;
};

class RealSaveOverwrite : public ServicesTest,
                          public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(RealSaveOverwrite, AsksBeforeReplacingOnlyAnExistingFile) {
  const OverwriteCase& c = GetParam();
  testing::TempDir dir;
  // Write creates the file and returns its path; File only builds the path.
  const std::string path = c.exists ? dir.Write("old.txt", "keep") : dir.File("old.txt");
  bool asked = false;
  {
    // A box nobody expects would block until the watchdog ends it and fails the test.
    testing::ModalTestKit kit(std::chrono::seconds(5));
    // Confirming with an existing name opens the replace box inside this action. The second queued
    // action answers it Yes. In the new-file case no box is queued, so an unexpected one would
    // fail the test when the 5 s watchdog ends it.
    kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& d) {
      NameEdit(d)->setText(QString::fromStdString(path));
      Confirm(d);
    });
    if (c.asked) {
      kit.OnNextModalWidget<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        box.button(QMessageBox::Yes)->click();
      });
    }
    CFileDialog dialog(false);
    dialog.SetFilters({{"Text", "*.txt"}});
    ASSERT_EQ(dialog.DoModal(), DialogAnswer::Ok);
    EXPECT_EQ(dialog.GetPathName(), path);
  }
  EXPECT_EQ(asked, c.asked);
}

const OverwriteCase kOverwrite[] = {
    {"Existing", true, true},
    {"New", false, false},
};

INSTANTIATE_TEST_SUITE_P(Qt, RealSaveOverwrite, ::testing::ValuesIn(kOverwrite),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ServicesTest, RealSaveDialogAnsweredNoToReplacingStaysOpenUntilCancelled) {
  testing::TempDir dir;
  const std::string path = dir.Write("old.txt", "keep");
  bool openAfterNo = false;
  testing::ModalTestKit kit(std::chrono::seconds(5));
  kit.OnNextModalWidget<QFileDialog>([&](QFileDialog& d) {
    NameEdit(d)->setText(QString::fromStdString(path));
    // Answering No leaves the file dialog open, so Confirm returns with it still visible, and the
    // action must reject it itself. The file keeps its old bytes.
    Confirm(d);
    openAfterNo = d.isVisible();
    d.reject();
  });
  kit.OnNextModalWidget<QMessageBox>(
      [](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
  CFileDialog dialog(false);
  dialog.SetFilters({{"Text", "*.txt"}});
  EXPECT_EQ(dialog.DoModal(), DialogAnswer::Cancel);
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(testing::ReadFileBytes(path), "keep");
}

TEST(Shell, RealDesktopRefusesAnEmptyTarget) { EXPECT_FALSE(ShellOpen("")); }

// A stand-in put in place for a scope takes the calls until the scope ends; then the one
// before it takes them again, and with none left the real desktop does.
TEST(StandIn, TheInnermostStandInTakesTheCalls) {
  {
    testing::RecordingShell outer;
    {
      testing::RecordingShell inner;
      inner.Fail();
      EXPECT_FALSE(ShellOpen("http://inner.example/"));
      MessageBeep();
      EXPECT_EQ(inner.opened, std::vector<std::string>{"http://inner.example/"});
      EXPECT_EQ(inner.beeps, 1);
    }
    EXPECT_TRUE(ShellOpen("http://outer.example/"));
    EXPECT_EQ(outer.opened, std::vector<std::string>{"http://outer.example/"});
    EXPECT_EQ(outer.beeps, 0);
  }
  EXPECT_FALSE(ShellOpen(""));  // the real desktop again: it refuses an empty target
}

}  // namespace
}  // namespace linkrake
