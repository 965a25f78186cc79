// HTML > Open URL... through the real main window offscreen: the Open URL dialog answered like a
// user would, pages from a real HTTP server on 127.0.0.1, the temporary file in a temporary
// folder of its own, the recent addresses in a settings store of their own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CExtractDlg.h"
#include "app/COpenUrlDlg.h"
#include "MainDialogDriver.h"
#include "support/widgets/WidgetText.h"
#include "support/widgets/ModalTestKit.h"
#include "support/widgets/RecordingMessageBox.h"
#include "res/ResourceIds.h"
#include "registry/CRegistryAccess.h"
#include "sources/OpenUrlCommand.h"
#include "support/ScopedEnv.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using testing::ModalTestKit;
using testing::ReadFileBytes;
using testing::RecordingMessageBox;
using testing::TempDir;
using Texts = std::vector<std::string>;

// Pages from a real HTTP server on 127.0.0.1, each path answered with its status and body (a 404
// page for an unknown one), sent as they are, never compressed. The line of every request is
// kept. A page can announce more than it sends and hang up (a body cut short) or never answer
// (a server gone silent).
class PageServer {
 public:
  PageServer() {
    httplib::Server& routes = server_.Routes();
    // Before the routing, so that requests no route answers are counted too.
    routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(mutex_);
      requestLines_.push_back(request.method + " " + request.target + " " + request.version);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    routes.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer(request.path, response);
    });
    server_.Start();
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  void Route(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    pages_[path] = Page{status, std::move(body), 0, false};
  }
  // Announces `announced` bytes, sends `body` and hangs up.
  void RouteCutShort(const std::string& path, std::string body, std::size_t announced) {
    std::lock_guard lock(mutex_);
    pages_[path] = Page{200, std::move(body), announced, false};
  }
  // Takes the request and sends nothing back until the test is over.
  void RouteSilent(const std::string& path) {
    std::lock_guard lock(mutex_);
    pages_[path] = Page{200, {}, 0, true};
  }
  // Sends the reader on to `target` (a path on this server).
  void RouteRedirect(const std::string& path, const std::string& target) {
    std::lock_guard lock(mutex_);
    pages_[path] = Page{302, {}, 0, false, target};
  }
  // Sends one byte every 100 ms for as long as the reader keeps reading (at most 20 s).
  void RouteTrickle(const std::string& path) {
    std::lock_guard lock(mutex_);
    pages_[path] = Page{200, {}, 0, false, {}, true};
  }

  // host:port/path, without a scheme.
  std::string Address(const std::string& path) const {
    return "127.0.0.1:" + std::to_string(server_.Port()) + path;
  }
  int Requests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requestLines_.size());
  }
  Texts RequestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
  }

 private:
  struct Page {
    int status;
    std::string body;
    std::size_t announced;  // the length the headers give, when larger than the body
    bool silent;
    std::string location = {};  // where a redirect leads
    bool trickle = false;
  };

  void Answer(const std::string& path, httplib::Response& response) {
    Page page{404, "no such page", 0, false};
    {
      std::lock_guard lock(mutex_);
      if (const auto found = pages_.find(path); found != pages_.end()) page = found->second;
    }
    if (page.silent) {
      server_.HoldUntilReleased();
      return;
    }
    response.status = page.status;
    if (!page.location.empty()) {
      response.set_redirect("http://" + Address(page.location), page.status);
      return;
    }
    if (page.trickle) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      response.set_chunked_content_provider(
          "application/octet-stream", [until](std::size_t, httplib::DataSink& sink) {
            if (std::chrono::steady_clock::now() > until) {
              sink.done();
              return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return sink.write("x", 1);
          });
      return;
    }
    // A body with its length given up front goes out as it is, where set_content would
    // compress a text page for a reader that accepts it; an empty one has nothing to compress
    // and needs set_content to carry its zero length.
    if (page.body.empty() && page.announced == 0) {
      response.set_content(std::string(), "text/html");
      return;
    }
    auto body = std::make_shared<const std::string>(std::move(page.body));
    response.set_content_provider(
        std::max(page.announced, body->size()), "text/html",
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          if (offset >= body->size()) return false;  // hangs up short of the announced length
          sink.write(body->data() + offset, std::min(length, body->size() - offset));
          return true;
        });
  }

  mutable std::mutex mutex_;
  std::map<std::string, Page> pages_;
  Texts requestLines_;
  // Last, so that it stops before the pages its handlers read go away.
  test::LocalServer server_;
};

std::string Text(const QWidget* control) {
  return control ? testing::WidgetText(control) : "<no control>";
}

void TypeIntoExclusion(CExtractDlg& main, const std::string& text) {
  auto* edit = main.GetDlgItem<QLineEdit>(IDC_EXCLUDE_EDIT);
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// What the main window shows and holds, as far as this command touches it.
struct MainState {
  bool searchEnabled = false;
  bool baseEditEnabled = false;
  std::string baseEdit;
  std::string label;
  std::string base;  // m_strBase

  bool operator==(const MainState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MainState& s) {
  return out << "{search " << (s.searchEnabled ? "on" : "off") << ", base edit "
             << (s.baseEditEnabled ? "on" : "off") << " \"" << s.baseEdit << "\", label \""
             << s.label << "\", base \"" << s.base << "\"}";
}

MainState StateOf(CExtractDlg& main) {
  MainState s;
  const QWidget* search = main.GetDlgItem(IDC_SEARCH);
  const QWidget* edit = main.GetDlgItem(IDC_BASE_EDIT);
  s.searchEnabled = search && search->isEnabled();
  s.baseEditEnabled = edit && edit->isEnabled();
  s.baseEdit = Text(edit);
  s.label = Text(main.GetDlgItem(IDC_BASE_LABEL));
  s.base = testing::BaseMember(main);
  return s;
}

// The texts the base location edit showed each time it was painted, repeats dropped.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* edit) : edit_(edit) {
    if (edit_) edit_->installEventFilter(this);
  }
  ~PaintLog() override {
    if (edit_) edit_->removeEventFilter(this);
  }
  void Clear() { texts.clear(); }
  Texts texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == edit_ && event->type() == QEvent::Paint) {
      const std::string text = Text(edit_);
      if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    return false;
  }

 private:
  QWidget* edit_;
};

enum class CloseBy { Ok, Cancel, Escape, CloseBox };

const char* Name(CloseBy how);
void PrintTo(CloseBy how, std::ostream* out) { *out << Name(how); }

const char* Name(CloseBy how) {
  switch (how) {
    case CloseBy::Ok:
      return "Ok";
    case CloseBy::Cancel:
      return "Cancel";
    case CloseBy::Escape:
      return "Escape";
    case CloseBy::CloseBox:
      return "CloseBox";
  }
  return "?";
}

class OpenUrlCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearProxyEnvironment();
    if (const char* tmp = std::getenv("TMPDIR")) savedTmpDir_ = tmp;
    ::setenv("TMPDIR", tempFolder_.Path().c_str(), 1);
    savedSettings_ = CurrentOpenUrlSettings();
    CurrentOpenUrlSettings().finishedPause = std::chrono::milliseconds(150);
    CurrentOpenUrlSettings().readerLimits.connectTimeout = std::chrono::seconds(5);
  }
  void TearDown() override {
    CurrentOpenUrlSettings() = savedSettings_;
    if (savedTmpDir_)
      ::setenv("TMPDIR", savedTmpDir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // The temporary file of the window that ran last.
  std::string TempFile() const { return tempFile_; }

  // Runs the main window: the About box it opens with is closed, then `body` runs on the
  // window, which is closed afterwards.
  void RunMainWindow(const std::function<void(CExtractDlg&)>& body) {
    kit_.OnNextModal<CDialog>([](CDialog& about) { about.EndDialog(IDOK); });
    const std::vector<std::string> others = testing::TempFilesIn(tempFolder_.Path());
    kit_.OnNextModal<CExtractDlg>([&](CExtractDlg& main) {
      // The one folder that was not there before this window.
      for (const std::string& file : testing::TempFilesIn(tempFolder_.Path()))
        if (std::find(others.begin(), others.end(), file) == others.end()) tempFile_ = file;
      body(main);
      main.EndDialog(IDOK);
    });
    CExtractDlg main;
    main.DoModal();
  }

  // Runs HTML > Open URL... on the window: `typed` goes into the combo box, the dialog is
  // closed the way given. The paint log starts over when the dialog closes.
  void OpenUrl(CExtractDlg& main, const std::string& typed, CloseBy how,
               PaintLog* paints = nullptr) {
    kit_.OnNextModal<COpenUrlDlg>([&](COpenUrlDlg& dialog) {
      auto* combo = dialog.GetDlgItem<QComboBox>(IDC_URL_COMBO);
      ASSERT_NE(combo, nullptr);
      ASSERT_NE(combo->lineEdit(), nullptr);
      offered_.clear();
      for (int i = 0; i < combo->count(); ++i) offered_.push_back(combo->itemText(i).toStdString());
      QTest::keyClicks(combo->lineEdit(), QString::fromStdString(typed));
      if (paints) paints->Clear();
      switch (how) {
        case CloseBy::Ok:
          QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
          break;
        case CloseBy::Cancel:
          QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
          break;
        case CloseBy::Escape:
          QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
          break;
        case CloseBy::CloseBox:
          dialog.close();
          break;
      }
    });
    for (QAction* action : main.findChild<QMenuBar*>()->findChildren<QAction*>())
      if (action->data().toInt() == ID_HTML_OPEN_URL) action->trigger();
  }

  // Clicks the search button and gives back the links listed.
  static Texts Search(CExtractDlg& main) {
    QTest::mouseClick(main.GetDlgItem(IDC_SEARCH), Qt::LeftButton);
    return testing::ShownLinks(main);
  }

  TempDir tempFolder_;
  std::string tempFile_;
  TempDir settingsFolder_;
  testing::ConfigHome configHome_{settingsFolder_.Path()};
  std::optional<std::string> savedTmpDir_;
  OpenUrlSettings savedSettings_;
  RecordingMessageBox boxes_;
  ModalTestKit kit_;
  PageServer server_;
  Texts offered_;  // what the combo box listed at the last opening
};

// A page the server sends, and the links a search of it lists (nullopt: not searched).
struct PageCase {
  const char* name;
  int status;
  std::string body;
  std::optional<Texts> links;  // "BASE" stands for the completed address
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

std::string LargeBody() {
  std::string body;
  while (body.size() < 200'000) body += std::string(199, 'x') + "\n";
  return body + "http://end.example/last\n";
}

const PageCase kPages[] = {
    {"LineFeeds", 200, "<a href=\"next.html\">n</a>\nhttp://b.example/two\n",
     Texts{"BASE/next.html", "http://b.example/two"}},
    {"CarriageReturnLineFeeds", 200, "<a href=\"next.html\">n</a>\r\nhttp://b.example/two\r\n",
     Texts{"BASE/next.html", "http://b.example/two"}},
    {"NulBytes", 200, std::string("before\0after\nhttp://c.example/\n", 30), std::nullopt},
    {"Empty", 200, "", Texts{"No http:// addresses found."}},
    {"LongerThanOneRead", 200, LargeBody(), Texts{"http://end.example/last"}},
    {"NotFoundPage", 404, "<a href=\"http://gone.example/\">gone</a>",
     Texts{"http://gone.example/"}},
};

class OpenUrlPageTest : public OpenUrlCommandTest,
                        public ::testing::WithParamInterface<PageCase> {};

TEST_P(OpenUrlPageTest, OkFetchesThePageIntoTheTemporaryFileForTheSearch) {
  const PageCase& page = GetParam();
  server_.Route("/page", page.status, page.body);
  const std::string typed = server_.Address("/page");
  const std::string completed = "http://" + typed;

  RunMainWindow([&](CExtractDlg& main) {
    ASSERT_EQ(fs::path(TempFile()).parent_path().parent_path(), tempFolder_.Path());
    PaintLog paints(main.GetDlgItem(IDC_BASE_EDIT));
    // The window keeps handling its events while "Finished" is on show.
    int ticksWhileFinished = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (Text(main.GetDlgItem(IDC_BASE_EDIT)) == "Finished") ++ticksWhileFinished;
    });
    ticker.start(10);
    QElapsedTimer clock;
    clock.start();
    OpenUrl(main, typed, CloseBy::Ok, &paints);
    EXPECT_GE(clock.elapsed(), CurrentOpenUrlSettings().finishedPause.count());
    EXPECT_GT(ticksWhileFinished, 0);

    EXPECT_TRUE(boxes_.requests.empty()) << boxes_.requests.front().text;
    EXPECT_EQ(StateOf(main), (MainState{true, false, completed, "URL location", completed}));
    EXPECT_EQ(ReadFileBytes(TempFile()), page.body);
    EXPECT_EQ(fs::status(TempFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(server_.RequestLines(), (Texts{"GET /page HTTP/1.1"}));
    // The typed address is never painted: the status line goes from reading to the completed
    // address while the page comes, to finished, and back to the address.
    Texts shown = paints.texts;
    std::erase(shown, "-");
    EXPECT_EQ(shown, (Texts{"Reading file...", completed, "Finished", completed}));

    if (page.links) {
      Texts expected = *page.links;
      for (std::string& link : expected) {
        if (link.starts_with("BASE")) link.replace(0, 4, completed);
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Search(main), expected);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Pages, OpenUrlPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.name);
                         });

// Downloads that fail: what the user is told, and a window left without a page to search.
struct FailureCase {
  const char* name;
  std::function<std::string(PageServer&)> address;  // what the user types
  std::string failure;
  std::chrono::seconds slowSpan{30};  // the span over which 1 KB/s must arrive
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

const FailureCase kFailures[] = {
    {"NothingListening",
     [](PageServer&) { return "127.0.0.1:" + std::to_string(test::ClosedPort()) + "/page"; },
     "Unable to open URL"},
    {"BodyCutShort",
     [](PageServer& server) {
       server.RouteCutShort("/cut", "http://partial.example/\n", 100'000);
       return server.Address("/cut");
     },
     "Unable to read data"},
    {"NoHost", [](PageServer&) { return std::string("http://"); }, "Unable to open URL"},
    {"ServerGoesSilent",
     [](PageServer& server) {
       server.RouteSilent("/silent");
       return server.Address("/silent");
     },
     "Unable to open URL", std::chrono::seconds(1)},
    {"ServerTrickles",
     [](PageServer& server) {
       server.RouteTrickle("/trickle");
       return server.Address("/trickle");
     },
     "Unable to read data", std::chrono::seconds(1)},
};

class OpenUrlFailureTest : public OpenUrlCommandTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OpenUrlFailureTest, IsShownWithItsReasonAndWritesNothing) {
  const FailureCase& failure = GetParam();
  const std::string typed = failure.address(server_);
  const std::string completed = typed.starts_with("http://") ? typed : "http://" + typed;
  CurrentOpenUrlSettings().readerLimits.slowSpan = failure.slowSpan;

  RunMainWindow([&](CExtractDlg& main) {
    const MainState before = StateOf(main);
    PaintLog paints(main.GetDlgItem(IDC_BASE_EDIT));
    OpenUrl(main, typed, CloseBy::Ok, &paints);

    ASSERT_EQ(boxes_.requests.size(), 1u);
    const std::string& text = boxes_.requests[0].text;
    EXPECT_TRUE(text.starts_with(failure.failure + "\n(")) << text;
    EXPECT_TRUE(text.ends_with(")")) << text;
    EXPECT_GT(text.size(), failure.failure.size() + 3) << "no reason given: " << text;
    EXPECT_EQ(boxes_.requests[0].type, BoxType(BoxButtons::Ok, BoxIcon::Error));
    EXPECT_EQ(StateOf(main), (MainState{false, true, completed, "URL location", completed}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(TempFile())));
    Texts shown = paints.texts;
    std::erase(shown, "-");
    EXPECT_EQ(shown, (Texts{"Reading file...", completed}));
  });
}

INSTANTIATE_TEST_SUITE_P(Downloads, OpenUrlFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

// libcurl's reason may quote what the user set: a proxy setting with a password and terminal
// escapes reaches the box with the password hidden and the escapes shown. The base location
// keeps the address as typed, password and all: links are completed with it.
TEST_F(OpenUrlCommandTest, AFailureBoxHidesPasswordsAndShowsControlsEscaped) {
  server_.Route("/page", 200, "http://a.example/\n");
  const std::string typed = "http://user:s3cret@" + server_.Address("/page");
  ::setenv("http_proxy", "user:s3cret@127.0.0.1:1\x1b[2J\a", 1);
  RunMainWindow([&](CExtractDlg& main) {
    OpenUrl(main, typed, CloseBy::Ok);
    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(
        boxes_.requests[0].text,
        "Unable to open URL\n(Unsupported proxy syntax in 'user:***@127.0.0.1:1\\e[2J\\x07')");
    EXPECT_EQ(testing::WidgetText(main.GetDlgItem(IDC_BASE_EDIT)), typed);
  });
  ::unsetenv("http_proxy");
  EXPECT_EQ(server_.Requests(), 0);
}

// Something other than a file of ours stands at the temporary path.
enum class InTheWay { LinkToAnotherFile, Folder };

void PrintTo(InTheWay way, std::ostream* out) {
  *out << (way == InTheWay::Folder ? "Folder" : "LinkToAnotherFile");
}

class OpenUrlTempFileTest : public OpenUrlCommandTest,
                            public ::testing::WithParamInterface<InTheWay> {};

TEST_P(OpenUrlTempFileTest, ThatCannotBeWrittenIsReportedAndLeftAlone) {
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("precious.txt", "keep me\n");
  server_.Route("/page", 200, "http://a.example/\n");
  const std::string completed = "http://" + server_.Address("/page");

  RunMainWindow([&](CExtractDlg& main) {
    // Nobody else can write into the window's folder; the window's own user still can.
    if (GetParam() == InTheWay::LinkToAnotherFile)
      fs::create_symlink(victim, TempFile());
    else
      fs::create_directory(TempFile());
    const MainState before = StateOf(main);
    OpenUrl(main, server_.Address("/page"), CloseBy::Ok);

    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(boxes_.requests[0].text,
              "Unable to create a temporary file.\nCheck if the disk is full.\nNo addresses can be "
              "found.");
    EXPECT_EQ(boxes_.requests[0].type, BoxType(BoxButtons::Ok, BoxIcon::Error));
    EXPECT_EQ(StateOf(main), (MainState{false, true, completed, "URL location", completed}));
    EXPECT_EQ(server_.Requests(), 1);
    EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
    if (GetParam() == InTheWay::LinkToAnotherFile)
      EXPECT_TRUE(fs::is_symlink(TempFile()));
    else
      EXPECT_TRUE(fs::is_directory(TempFile()));
  });
  EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenUrlTempFileTest,
                         ::testing::Values(InTheWay::LinkToAnotherFile, InTheWay::Folder),
                         [](const ::testing::TestParamInfo<InTheWay>& info) {
                           return std::string(info.param == InTheWay::Folder ? "Folder"
                                                                             : "LinkToAnotherFile");
                         });

class OpenUrlCancelTest : public OpenUrlCommandTest,
                          public ::testing::WithParamInterface<CloseBy> {};

TEST_P(OpenUrlCancelTest, LeavesTheWindowAsItWasButRecordsTheAddress) {
  server_.Route("/page", 200, "http://a.example/\n");
  const std::string typed = server_.Address("/page");

  RunMainWindow([&](CExtractDlg& main) {
    const MainState before = StateOf(main);
    PaintLog paints(main.GetDlgItem(IDC_BASE_EDIT));
    OpenUrl(main, typed, GetParam(), &paints);

    EXPECT_EQ(StateOf(main), before);
    EXPECT_TRUE(boxes_.requests.empty());
    Texts shown = paints.texts;
    std::erase(shown, "-");
    EXPECT_EQ(shown, Texts{});
  });
  EXPECT_EQ(server_.Requests(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(TempFile())));
  CRegistryAccess registry;
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(1), ""), typed);
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenUrlCancelTest,
                         ::testing::Values(CloseBy::Cancel, CloseBy::Escape, CloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                           return std::string(Name(info.param));
                         });

TEST_F(OpenUrlCommandTest, ALaterDownloadReplacesTheEarlierPage) {
  server_.Route("/one", 200, "http://one.example/\n");
  server_.Route("/two", 200, "http://two.example/\n");

  RunMainWindow([&](CExtractDlg& main) {
    OpenUrl(main, server_.Address("/one"), CloseBy::Ok);
    EXPECT_EQ(ReadFileBytes(TempFile()), "http://one.example/\n");

    OpenUrl(main, "http://" + server_.Address("/two"), CloseBy::Ok);
    EXPECT_EQ(offered_, (Texts{server_.Address("/one")}));
    EXPECT_EQ(ReadFileBytes(TempFile()), "http://two.example/\n");
    EXPECT_EQ(StateOf(main).base, "http://" + server_.Address("/two"));
    EXPECT_EQ(Search(main), (Texts{"http://two.example/"}));
    EXPECT_EQ(boxes_.Texts(), (Texts{"Done searching the file."}));
  });
  EXPECT_EQ(server_.Requests(), 2);
}

// The search button is off while the page downloads; the focus must not stay on Exit, where the
// next Enter would end the program, but go to the search button once the page has come.
TEST_F(OpenUrlCommandTest, TheFocusComesBackToTheSearchButtonAfterADownload) {
  server_.Route("/one", 200, "http://one.example/\n");
  server_.Route("/two", 200, "http://two.example/\n");

  RunMainWindow([&](CExtractDlg& main) {
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    OpenUrl(main, server_.Address("/one"), CloseBy::Ok);
    QWidget* search = main.GetDlgItem(IDC_SEARCH);
    EXPECT_EQ(Search(main), (Texts{"http://one.example/"}));

    // Wherever the focus was, Enter searches the page that came: on the list it would open a link.
    main.GetDlgItem(IDC_LINK_LIST)->setFocus();
    OpenUrl(main, server_.Address("/two"), CloseBy::Ok);
    EXPECT_EQ(main.focusWidget(), search);
    boxes_.requests.clear();
    QTest::keyClick(main.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxes_.Texts(), (Texts{"Done searching the file."}));
    EXPECT_EQ(testing::ShownLinks(main), (Texts{"http://two.example/"}));

    // A failed download leaves the search off: the focus waits on the address, not on Exit.
    OpenUrl(main, "127.0.0.1:" + std::to_string(test::ClosedPort()) + "/page", CloseBy::Ok);
    EXPECT_FALSE(search->isEnabled());
    EXPECT_EQ(main.focusWidget(), main.GetDlgItem(IDC_BASE_EDIT));
    QTest::keyClick(main.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(main.IsRunning());
  });
}

TEST_F(OpenUrlCommandTest, AfterARedirectTheBaseIsWhereThePageCameFrom) {
  server_.RouteRedirect("/redir", "/normal");
  server_.Route("/normal", 200, "<a href=\"rel/one.html\">one</a>\n");
  const std::string landed = "http://" + server_.Address("/normal");

  RunMainWindow([&](CExtractDlg& main) {
    OpenUrl(main, server_.Address("/redir"), CloseBy::Ok);
    EXPECT_EQ(StateOf(main), (MainState{true, false, landed, "URL location", landed}));
    EXPECT_EQ(Search(main), (Texts{landed + "/rel/one.html"}));
  });
}

// How the user stops a download that is under way.
enum class StopBy { Escape, CancelButton, CloseBox };

class OpenUrlStopTest : public OpenUrlCommandTest, public ::testing::WithParamInterface<StopBy> {};

TEST_P(OpenUrlStopTest, ChangesNothingButTheRecordedAddress) {
  server_.RouteTrickle("/slow");
  CurrentOpenUrlSettings().progressDelay = std::chrono::milliseconds(50);
  const std::string typed = server_.Address("/slow");

  RunMainWindow([&](CExtractDlg& main) {
    TypeIntoExclusion(main, "typed, not yet read");
    const MainState before = StateOf(main);
    std::string bytesShown;
    // The progress window: the one modal window that is not one of the program's dialogs.
    const auto isProgress = [](QWidget& w) {
      return qobject_cast<QDialog*>(&w) && !dynamic_cast<CDialog*>(&w);
    };
    kit_.OnNextModalWidgetThat(isProgress, [&](QWidget& progress) {
      // Some bytes arrive and are shown before the user gives up.
      QLabel* bytes = nullptr;
      for (QLabel* label : progress.findChildren<QLabel*>())
        if (label->text().endsWith(QStringLiteral(" received"))) bytes = label;
      ASSERT_NE(bytes, nullptr);
      QElapsedTimer waited;
      waited.start();
      while (bytes->text() == "0 bytes received" && waited.elapsed() < 5'000) QTest::qWait(20);
      bytesShown = bytes->text().toStdString();
      switch (GetParam()) {
        case StopBy::Escape:
          QTest::keyClick(&progress, Qt::Key_Escape);
          break;
        case StopBy::CancelButton:
          QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
          break;
        case StopBy::CloseBox:
          progress.close();
          break;
      }
    });
    QElapsedTimer clock;
    clock.start();
    OpenUrl(main, typed, CloseBy::Ok);
    EXPECT_LT(clock.elapsed(), 5'000);
    EXPECT_TRUE(bytesShown.ends_with(" received")) << bytesShown;
    EXPECT_NE(bytesShown, "0 bytes received");

    EXPECT_EQ(StateOf(main), before);
    EXPECT_EQ(testing::WidgetText(main.GetDlgItem(IDC_EXCLUDE_EDIT)), "typed, not yet read");
    EXPECT_TRUE(boxes_.requests.empty()) << boxes_.requests.front().text;
    EXPECT_FALSE(fs::exists(fs::symlink_status(TempFile())));
  });
  CRegistryAccess registry;
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, RecentUrlEntryKey(1), ""), typed);
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenUrlStopTest,
                         ::testing::Values(StopBy::Escape, StopBy::CancelButton, StopBy::CloseBox),
                         [](const ::testing::TestParamInfo<StopBy>& info) {
                           switch (info.param) {
                             case StopBy::Escape:
                               return std::string("Escape");
                             case StopBy::CancelButton:
                               return std::string("CancelButton");
                             case StopBy::CloseBox:
                               return std::string("CloseBox");
                           }
                           return std::string("?");
                         });

TEST_F(OpenUrlCommandTest, EscapeCancelsBeforeTheProgressShowsAndOtherInputWaitsForNothing) {
  server_.RouteTrickle("/slow");
  CurrentOpenUrlSettings().progressDelay = std::chrono::seconds(30);

  RunMainWindow([&](CExtractDlg& main) {
    const MainState before = StateOf(main);
    int searches = 0;
    QTimer::singleShot(300, &main, [&] {
      // A click on the search button and a key on the window are held back, not delivered
      // later; Escape cancels.
      QTest::mouseClick(main.GetDlgItem(IDC_SEARCH), Qt::LeftButton);
      QTest::keyClick(&main, Qt::Key_A);
      QTest::keyClick(&main, Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    OpenUrl(main, server_.Address("/slow"), CloseBy::Ok);
    EXPECT_LT(clock.elapsed(), 5'000);
    QApplication::processEvents();
    searches = static_cast<int>(boxes_.requests.size());
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(StateOf(main), before);
  });
}

TEST_F(OpenUrlCommandTest, TwoWindowsEachKeepTheirOwnPage) {
  server_.Route("/a", 200, "http://a.example/\n");
  server_.Route("/b", 200, "http://b.example/\n");

  RunMainWindow([&](CExtractDlg& first) {
    OpenUrl(first, server_.Address("/a"), CloseBy::Ok);
    const std::string firstFile = TempFile();
    std::string secondFile;
    // A second window opens, downloads and searches while the first one waits with its page.
    RunMainWindow([&](CExtractDlg& second) {
      secondFile = TempFile();
      OpenUrl(second, server_.Address("/b"), CloseBy::Ok);
      EXPECT_EQ(Search(second), (Texts{"http://b.example/"}));
    });
    EXPECT_NE(firstFile, secondFile);
    EXPECT_FALSE(fs::exists(fs::path(secondFile).parent_path()));
    EXPECT_EQ(ReadFileBytes(firstFile), "http://a.example/\n");
    EXPECT_EQ(Search(first), (Texts{"http://a.example/"}));
  });
}

}  // namespace
}  // namespace linkrake
