// What the link list offers beyond the list itself, through the real window offscreen: how
// bytes that are not UTF-8 show, copying, the context menu, opening a link, tooltips, and
// dropping a file or an address on the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QtTest/QTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MainDialogDriver.h"
#include "app/LinkListView.h"
#include "support/widgets/RecordingShell.h"
#include "registry/CRegistryAccess.h"
#include "res/ResourceIds.h"
#include "sources/OpenUrlCommand.h"
#include "support/LocalServer.h"

namespace linkrake::testing {
namespace {

using Texts = std::vector<std::string>;

// Sorted as the list keeps them: ftp, two http, one script link.
constexpr char kPage[] =
    "<a href=\"javascript:alert(1)\">x</a> http://a.example/one\r\n"
    "ftp://f.example/file.zip\r\n"
    "http://b.example/two\r\n";

// The link list, fetched as a QTreeView by its control id; every row helper below goes through its
// model.
QTreeView& View(CExtractDlg& d) { return *d.GetDlgItem<QTreeView>(IDC_LINK_LIST); }

// Window tests of the link list: env supplies the dialog answers and the temporary folder, and
// shell records the links sent to the browser and the beeps, and can be told to fail.
class ListActionsTest : public ::testing::Test {
 protected:
  // Runs the window, searches `page` (written to a file) and runs `action` on the result.
  void WithResults(const std::string& page, std::function<void(CExtractDlg&)> action) {
    // The page lands in the fixture's temporary folder. The path is copied into the handler
    // because the handler runs later, inside DoModal.
    const std::string path = env.dir.Write("page.html", page);
    // Registered before DoModal below, since the kit acts on the next modal dialog as it opens.
    OnMainDialog(env.kit, [&, path](CExtractDlg& d) {
      // Makes the dialog the active window, so that setFocus takes effect and the key clicks the
      // tests send reach the focused control.
      d.activateWindow();
      QApplication::setActiveWindow(&d);
      // The recording file dialog answers the Open command with the page, and the search fills the
      // list sorted; for example, kPage gives ftp, the two http links, then the script link.
      env.files.Accept(path);
      ChooseMenu(d, ID_FILE_OPEN);
      Click(d, IDC_SEARCH);
      action(d);
    });
    CExtractDlg dlg;
    dlg.DoModal();
  }

  static QModelIndex Row(CExtractDlg& d, int row) { return View(d).model()->index(row, 0); }
  // Clears the selection first, then adds whole rows. The order given does not matter, since a
  // copy follows the list's order.
  static void Select(CExtractDlg& d, std::initializer_list<int> rows) {
    QItemSelectionModel& selection = *View(d).selectionModel();
    selection.clearSelection();
    for (int row : rows)
      selection.select(Row(d, row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }

  WindowFixture env;
  RecordingShell shell;
};

TEST_F(ListActionsTest, BytesThatAreNotUtf8ShowAsLatin1AndStayAsTheyAre) {
  const std::string latin1 = "http://latin.example/caf\xe9";
  const std::string utf8 = "http://utf.example/caf\xc3\xa9";
  const std::string windows1252 = "http://quote.example/\x93q\x94";
  WithResults(latin1 + "\r\n" + utf8 + "\r\n" + windows1252 + "\r\n", [&](CExtractDlg& d) {
    // The list shows text converted from the page's bytes; the expected strings are that text in
    // UTF-8, sorted.
    EXPECT_EQ(ShownLinks(d), (Texts{"http://latin.example/caf\xc3\xa9",
                                    "http://quote.example/\xe2\x80\x9cq\xe2\x80\x9d",
                                    "http://utf.example/caf\xc3\xa9"}));
    // Saved, they are the bytes the page had.
    const std::string saved = env.dir.File("saved.txt");
    env.files.Accept(saved, 1);
    ChooseMenu(d, ID_FILE_SAVE_RESULTS);
    // The save holds the page's original bytes, in the shown order, as the program's own save code
    // writes them for those links.
    EXPECT_EQ(ReadFileBytes(saved),
              SaveContentOf({latin1, windows1252, utf8}, SaveFormat::PlainText, ""));
  });
}

TEST_F(ListActionsTest, CtrlCCopiesTheSelectionOneALineAndCtrlASelectsAll) {
  WithResults(kPage, [&](CExtractDlg& d) {
    ASSERT_EQ(ShownLinks(d), (Texts{"ftp://f.example/file.zip", "http://a.example/one",
                                    "http://b.example/two", "javascript:alert(1)"}));
    QTreeView& view = View(d);
    view.setFocus();
    // Rows 3 and 0 come out as row 0 then row 3: the copy follows the list, one link a line, with
    // no newline after the last.
    Select(d, {3, 0});
    // Cleared, so that text left by an earlier test cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "ftp://f.example/file.zip\njavascript:alert(1)");

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(),
              "ftp://f.example/file.zip\nhttp://a.example/one\nhttp://b.example/"
              "two\njavascript:alert(1)");
  });
}

TEST_F(ListActionsTest, TheContextMenuCopiesOpensAndSelects) {
  WithResults(kPage, [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    // The current item (row 2) and the selection (row 1) differ on purpose: Copy takes the
    // selection, while Open in browser takes the current item.
    view.setCurrentIndex(Row(d, 2));
    Select(d, {1});
    // A right click on the selected item keeps the current one where it was.
    const QPoint at = view.visualRect(Row(d, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    Texts texts;
    std::map<std::string, QAction*> byText;
    // Separators are skipped; the texts keep their ampersand mnemonics, and byText is keyed by
    // those texts.
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      texts.push_back(action->text().toStdString());
      byText[texts.back()] = action;
    }
    EXPECT_EQ(texts, (Texts{"&Copy", "Copy &all", "&Open in browser", "Select a&ll"}));
    for (QAction* action : menu->actions())
      EXPECT_TRUE(action->isSeparator() || action->isEnabled());

    byText["&Copy"]->trigger();
    EXPECT_EQ(Clipboard(), "http://a.example/one");
    byText["Copy &all"]->trigger();
    EXPECT_EQ(Clipboard(),
              "ftp://f.example/file.zip\nhttp://a.example/one\nhttp://b.example/"
              "two\njavascript:alert(1)");
    // Opens the current row 2, not the selected row 1.
    byText["&Open in browser"]->trigger();
    EXPECT_EQ(shell.opened, (Texts{"http://b.example/two"}));
    byText["Select a&ll"]->trigger();
    EXPECT_EQ(View(d).selectionModel()->selectedRows().size(), 4);
    menu->close();
  });
}

// A copy of many links is built a slice at a time, from the event loop, so the window goes on
// handling its events; the clipboard gets the text once it is whole.
TEST_F(ListActionsTest, ALargeCopyIsBuiltInSlicesFromTheEventLoop) {
  // A few links more than one slice takes; the busy pointer shows while the copy is built.
  std::string page;
  // kCopySlice + 5 links, each with its own number, so the copy needs more than one slice.
  for (std::size_t i = 0; i < LinkListView::kCopySlice + 5; ++i)
    page += "http://x.example/" + std::to_string(i) + "\r\n";
  // A copy counts as under way while an override cursor is set.
  const auto copying = [] { return QApplication::overrideCursor() != nullptr; };
  WithResults(page, [&](CExtractDlg& d) {
    const Texts shown = ShownLinks(d);
    ASSERT_EQ(shown.size(), LinkListView::kCopySlice + 5);
    std::string all;
    // The expected text joins the links in the list's order, which sorts the numbers as text.
    for (const std::string& link : shown) all += (all.empty() ? "" : "\n") + link;
    QTreeView& view = View(d);
    view.setFocus();
    // A marker that must stay on the clipboard until the copy is whole.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(copying());
    EXPECT_EQ(Clipboard(), "before");
    // Runs the event loop until the pointer is restored; qWaitFor gives up after five seconds by
    // default.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !copying(); }));
    EXPECT_EQ(Clipboard(), all);

    // A new copy takes the place of one still being built.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(copying());
    Select(d, {1});
    // The one-row copy replaces the unfinished one: there is no busy pointer right after the key,
    // and once pending events run the clipboard still holds only row 1, so the dropped copy never
    // lands.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(copying());
    QApplication::processEvents();
    EXPECT_EQ(Clipboard(), shown[1]);

    // A new search under a copy drops it: the clipboard keeps what it had.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(copying());
    // A new search starts while the copy is being built; the pointer goes, and the marker shows
    // the copy was dropped rather than finished.
    Click(d, IDC_SEARCH);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !copying(); }));
    EXPECT_EQ(Clipboard(), "before");
  });
}

TEST_F(ListActionsTest, ShiftF10AndTheMenuKeyOpenTheContextMenuAtTheCurrentItem) {
  WithResults(kPage, [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    view.setFocus();
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
      // Reset for each key, since the checks in the loop are made against row 2.
      view.setCurrentIndex(Row(d, 2));
      QTest::keyClick(&view, key, modifiers);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr) << key;
      ASSERT_FALSE(menu->actions().isEmpty());
      EXPECT_EQ(menu->actions().front()->text().toStdString(), "&Copy");
      const QRect item = view.visualRect(Row(d, 2));
      const QPoint itemAt = view.viewport()->mapToGlobal(item.center());
      // The menu's top must lie within one row height of the item's centre, so the menu opens by
      // the item rather than at an exact point.
      EXPECT_LE(std::abs(menu->geometry().top() - itemAt.y()), item.height()) << key;
      menu->close();
    }
  });
}

// A right click on an item opens the list's own menu there, not the window's.
TEST_F(ListActionsTest, ARightClickOpensTheListsMenuAtTheItem) {
  WithResults(kPage, [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    // No selection or current item is set first: the right click itself makes row 1 current, as
    // checked below.
    const QPoint at = view.visualRect(Row(d, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "&Copy");
    EXPECT_EQ(view.currentIndex().row(), 1);
    menu->close();
  });
}

TEST_F(ListActionsTest, DoubleClickOrEnterOpensWebLinksAndBeepsForOthers) {
  WithResults(kPage, [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    view.setFocus();
    // A press and a release come before the double click, as the first click of a real double
    // click would send them.
    const auto doubleClick = [&](int row) {
      const QPoint at = view.visualRect(Row(d, row)).center();
      QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // Row 0 is the ftp link, which is opened like an http one.
    doubleClick(0);
    EXPECT_EQ(shell.opened, (Texts{"ftp://f.example/file.zip"}));
    doubleClick(3);  // a script link found on a page is not run
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.beeps, 1);

    // A search ends with a message box, so an unchanged count shows that Enter on the list did not
    // search.
    const std::size_t boxesBefore = env.boxes.requests.size();
    view.setCurrentIndex(Row(d, 1));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(shell.opened, (Texts{"ftp://f.example/file.zip", "http://a.example/one"}));
    // Enter on the list opens the link; it does not run the search again.
    EXPECT_EQ(env.boxes.requests.size(), boxesBefore);

    // From here on the shell refuses to open, and the failure is a beep: the count goes from 1 to
    // 2.
    shell.Fail();
    view.setCurrentIndex(Row(d, 2));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(shell.beeps, 2);
  });
}

TEST_F(ListActionsTest, ALinkGoesToTheBrowserWithItsStrayBytesEncoded) {
  // Sorted, x.example comes second. The opened list shows the raw byte and the characters outside
  // a URL percent-encoded, while the %41 already there is kept as it is.
  WithResults("http://x.example/a|b{c}^d\r\nhttp://l.example/caf\xe9%41\r\n", [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    view.setFocus();
    for (int row : {0, 1}) {
      view.setCurrentIndex(Row(d, row));
      QTest::keyClick(&view, Qt::Key_Return);
    }
    EXPECT_EQ(shell.opened,
              (Texts{"http://l.example/caf%E9%41", "http://x.example/a%7Cb%7Bc%7D%5Ed"}));
    EXPECT_EQ(shell.beeps, 0);
  });
}

TEST_F(ListActionsTest, ATooltipShowsALinkTheColumnCutsShort) {
  const std::string longLink = "http://long.example/" + std::string(300, 'x');
  WithResults("http://s.example/\r\n" + longLink + "\r\n", [&](CExtractDlg& d) {
    QTreeView& view = View(d);
    const auto tipAt = [&](int row) {
      // Hidden first, so that a tip left from the last call is not read again.
      QToolTip::hideText();
      // A point just inside the item's top-left corner, in viewport coordinates; the event carries
      // the global point as well.
      const QPoint at = view.visualRect(Row(d, row)).topLeft() + QPoint(5, 3);
      QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
      QApplication::sendEvent(view.viewport(), &help);
      // An empty string means no tooltip was shown.
      return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    EXPECT_EQ(tipAt(1), "");  // "http://s.example/" fits
    EXPECT_EQ(tipAt(0), longLink);
  });
}

class DropTest : public ListActionsTest {
 protected:
  // Proxy settings from the environment are cleared, so the drop test's download goes straight to
  // the local server.
  void SetUp() override { test::ClearProxyEnvironment(); }

  // Drops `data` on the window as a drag from another program would, and lets what it
  // starts run.
  static bool Drop(CExtractDlg& d, QMimeData& data) {
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &enter);
    // A drag the window does not accept on entering is refused, and no drop is sent.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &drop);
    // Lets the file opening or the download that the drop started run before the result is read.
    QApplication::processEvents();
    return drop.isAccepted();
  }
};

TEST_F(DropTest, AFileIsOpenedAndAnAddressDownloadedAndRecorded) {
  test::LocalServer server;
  server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("http://dropped.example/\n", "text/plain");
  });
  server.Start();
  // A short pause after a finished download keeps the test quick; the settings are put back after
  // the window closes.
  CurrentOpenUrlSettings().finishedPause = std::chrono::milliseconds(10);
  const std::string file = env.dir.Write("dropped.txt", "http://in-file.example/\r\n");

  OnMainDialog(env.kit, [&](CExtractDlg& d) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    ASSERT_TRUE(Drop(d, files));
    // A dropped file enables the search at once, and the search lists the file's one link.
    EXPECT_TRUE(IsEnabled(d, IDC_SEARCH));
    Click(d, IDC_SEARCH);
    EXPECT_EQ(ShownLinks(d), Texts{"http://in-file.example/"});

    QMimeData address;
    // The spaces and line feed around the address are trimmed: the base member is the bare
    // address.
    address.setText(QString::fromStdString("  " + server.Url("/page") + "\n"));
    ASSERT_TRUE(Drop(d, address));
    EXPECT_EQ(BaseMember(d), server.Url("/page"));
    Click(d, IDC_SEARCH);
    EXPECT_EQ(ShownLinks(d), Texts{"http://dropped.example/"});

    // Anything else is refused.
    QMimeData script;
    script.setText(QStringLiteral("javascript:alert(1)"));
    // A script link dropped as text is refused at the drag's entry, so Drop returns false.
    EXPECT_FALSE(Drop(d, script));
  });
  CExtractDlg dlg;
  dlg.DoModal();
  CurrentOpenUrlSettings() = OpenUrlSettings();
  // After the window has closed, the recent addresses hold only the dropped address; the dropped
  // file is not recorded.
  CRegistryAccess registry;
  EXPECT_EQ(LoadRecentUrls(registry), Texts{server.Url("/page")});
}

}  // namespace
}  // namespace linkrake::testing
