// The test kit must turn a dialog nobody answers into a failed test, never a hang. These
// tests catch the kit's own failure reports to see that it gives them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "framework/CDialog.h"
#include "framework/MessageBox.h"
#include "support/widgets/ModalHook.h"
#include "support/widgets/ModalTestKit.h"
#include "support/widgets/RecordingFileDialog.h"
#include "support/widgets/RecordingMessageBox.h"
#include "support/widgets/RecordingShell.h"
#include "res/ResourceIds.h"

namespace linkrake {
namespace {

using testing::ModalTestKit;
using testing::ModalWatchdog;

// Counts how often OnDestroy runs, so each test can check that however a modal run ends, the
// dialog is torn down exactly once.
class CountingDialog : public CDialog {
 public:
  CountingDialog() : CDialog() {}
  int destroyed = 0;

 protected:
  void OnDestroy() override {
    // The base cleanup runs first and only then is the call counted, so a count of 1 means the
    // base OnDestroy has returned.
    CDialog::OnDestroy();
    ++destroyed;
  }
};

// The failures reported while it lives, kept from the running test.
class CaughtFailures {
 public:
  // While this object lives, failures raised on this thread go into results_ instead of the
  // running test. The expected failures therefore don't fail the test, which then checks Count and
  // Text. results_ is declared before reporter_, so it is built first and outlives the reporter
  // that points at it.
  CaughtFailures()
      : reporter_(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                  &results_) {}
  int Count() const { return results_.size(); }
  // The message of the i-th caught failure; i must be below Count().
  std::string Text(int i) const { return results_.GetTestPartResult(i).message(); }

 private:
  ::testing::TestPartResultArray results_;
  ::testing::ScopedFakeTestPartResultReporter reporter_;
};

TEST(ModalTestKit, ActionRunsOnTheRunningDialogAndItsEndCodeIsReturned) {
  ModalTestKit kit;
  CountingDialog dialog;
  bool sawRunning = false;
  // The typed overload runs the action only on the next dialog to go modal, and only if it is a
  // CountingDialog; the EndDialog code is what DoModal returns.
  kit.OnNextModal<CountingDialog>([&](CountingDialog& d) {
    sawRunning = d.IsRunning() && d.isVisible();
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(sawRunning);
  EXPECT_TRUE(kit.AllRan());
  EXPECT_EQ(dialog.destroyed, 1);
}

// The action returns with the dialog still running, so the kit ends it; the test expects IDCANCEL.
TEST(ModalTestKit, ActionThatLeavesTheDialogOpenEndsItWithCancel) {
  ModalTestKit kit;
  CountingDialog dialog;
  kit.OnNextModal([](CDialog&) {});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.destroyed, 1);
}

// A fatal assertion returns from the lambda at once, so the line after it never runs. No widget
// sits at address 1, so the comparison always fails. The kit lives in the inner block so that
// anything it reports when it is destroyed still lands in failures.
TEST(ModalTestKit, FailedAssertionInsideTheActionEndsTheDialog) {
  CountingDialog dialog;
  int result = 0;
  bool reachedAfterAssert = false;
  CaughtFailures failures;
  {
    ModalTestKit kit;
    kit.OnNextModal([&](CDialog& d) {
      ASSERT_EQ(d.GetDlgItem(4242), reinterpret_cast<QWidget*>(1));
      reachedAfterAssert = true;
    });
    result = dialog.DoModal();
  }
  EXPECT_EQ(failures.Count(), 1);
  EXPECT_FALSE(reachedAfterAssert);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.destroyed, 1);
}

TEST(ModalTestKit, ExceptionInsideTheActionFailsAndEndsTheDialog) {
  CountingDialog dialog;
  int result = 0;
  CaughtFailures failures;
  {
    ModalTestKit kit;
    // The kit turns the escaping exception into one failure whose text carries the exception's
    // message, then cancels the dialog.
    kit.OnNextModal([](CDialog&) { throw std::runtime_error("boom"); });
    result = dialog.DoModal();
  }
  ASSERT_EQ(failures.Count(), 1);
  EXPECT_NE(failures.Text(0).find("boom"), std::string::npos);
  EXPECT_EQ(result, IDCANCEL);
}

TEST(ModalTestKit, ActionForAnotherDialogClassFailsAndEndsTheDialog) {
  class OtherDialog : public CDialog {
   public:
    OtherDialog() : CDialog() {}
  };
  CountingDialog dialog;
  bool ran = false;
  int result = 0;
  CaughtFailures failures;
  {
    ModalTestKit kit;
    // The queued action names OtherDialog, but a CountingDialog goes modal, so the action is not
    // run; the kit reports the mismatch once and cancels.
    kit.OnNextModal<OtherDialog>([&](OtherDialog&) { ran = true; });
    result = dialog.DoModal();
  }
  EXPECT_EQ(failures.Count(), 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(result, IDCANCEL);
}

TEST(ModalTestKit, ActionThatNeverRanFailsTheTestAndIsDropped) {
  CaughtFailures failures;
  {
    ModalTestKit kit;
    kit.OnNextModal([](CDialog&) {});
    EXPECT_FALSE(kit.AllRan());
  }
  EXPECT_EQ(failures.Count(), 1);
  // Leaving the scope with an unused action reports it once and empties the hook's queue, so the
  // action cannot answer a dialog in a later test.
  EXPECT_EQ(testing::ModalHook::Pending(), 0u);
}

TEST(ModalTestKit, NestedDialogsTakeTheActionsInTheOrderTheyGoModal) {
  ModalTestKit kit;
  CountingDialog outer;
  CountingDialog inner;
  std::vector<std::string> order;
  // Actions are taken in the order dialogs go modal, not the order they finish. The outer action
  // opens the inner dialog, which takes the second queued action, so control returns to the outer
  // action before it ends its own dialog.
  kit.OnNextModal([&](CDialog& d) {
    order.push_back("outer");
    EXPECT_EQ(&d, &outer);
    EXPECT_EQ(inner.DoModal(), IDOK);
    order.push_back("outer again");
    d.EndDialog(IDOK);
  });
  kit.OnNextModal([&](CDialog& d) {
    order.push_back("inner");
    EXPECT_EQ(&d, &inner);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer again"}));
}

TEST(ModalTestKit, WatchdogEndsADialogNobodyAnswers) {
  CountingDialog dialog;
  int result = 0;
  int ended = 0;
  CaughtFailures failures;
  {
    // With no action queued, only the 200 ms watchdog can end the run. It reports one failure,
    // whose text is expected to contain "Open URL...", and cancels the dialog.
    ModalWatchdog watchdog(std::chrono::milliseconds(200));
    result = dialog.DoModal();
    ended = watchdog.Ended();
  }
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(failures.Count(), 1);
  EXPECT_NE(failures.Text(0).find("Open URL..."), std::string::npos) << failures.Text(0);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.destroyed, 1);
}

TEST(ModalTestKit, WatchdogUnwindsNestedDialogsAndQtBoxes) {
  CountingDialog outer;
  CaughtFailures failures;
  int innerResult = 0;
  {
    ModalTestKit kit(std::chrono::milliseconds(200));
    kit.OnNextModal([&](CDialog&) {
      QMessageBox box(QMessageBox::Warning, "t", "nobody answers",
                      QMessageBox::Ok | QMessageBox::Cancel);
      // The timeout passed to the kit closes the unanswered Qt box with Cancel, so exec returns
      // QMessageBox::Cancel.
      innerResult = box.exec();
    });
    outer.DoModal();
  }
  EXPECT_EQ(failures.Count(), 1);  // only the box was still open; the guard ended the dialog
  EXPECT_EQ(innerResult, QMessageBox::Cancel);
  EXPECT_EQ(outer.destroyed, 1);
}

TEST(ModalTestKit, WidgetActionAnswersARealMessageBox) {
  ModalTestKit kit;
  QString seen;
  // The widget variant matches plain Qt windows that are not CDialogs; clicking No makes exec
  // return QMessageBox::No.
  kit.OnNextModalWidget<QMessageBox>([&](QMessageBox& box) {
    seen = box.text();
    box.button(QMessageBox::No)->click();
  });
  QMessageBox box(QMessageBox::Question, "t", "Really?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.exec(), QMessageBox::No);
  EXPECT_EQ(seen, "Really?");
}

TEST(RecordingServices, StandInWhileAliveAndAnswerFromTheirQueues) {
  {
    testing::RecordingMessageBox boxes;
    boxes.Answer(DialogAnswer::Yes);
    // One queued answer is used by the first box. The second box, an Ok box with an empty queue,
    // still gets Ok back.
    EXPECT_EQ(AfxMessageBox("one", BoxType(BoxButtons::YesNo)), DialogAnswer::Yes);
    EXPECT_EQ(AfxMessageBox("two"), DialogAnswer::Ok);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"one", "two"}));
  }
  {
    testing::RecordingFileDialog files;
    files.Accept("/tmp/a.txt");
    CFileDialog first(false);
    first.SetFilters({{"Text", "*.txt"}, {"All", "*.*"}});
    ASSERT_EQ(first.DoModal(), DialogAnswer::Ok);
    EXPECT_EQ(first.GetFilterIndex(), 1);  // the first filter, current at the start, stays
    CFileDialog second(true);
    EXPECT_EQ(second.DoModal(), DialogAnswer::Cancel);  // an empty queue cancels
    EXPECT_EQ(files.requests.size(), 2u);
  }
  {
    testing::RecordingShell shell;
    // After Fail() the next ShellOpen returns false and the one after it returns true; both
    // targets are still recorded in order.
    shell.Fail();
    EXPECT_FALSE(ShellOpen("http://a.example/"));
    EXPECT_TRUE(ShellOpen("http://b.example/"));
    MessageBeep();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
    EXPECT_EQ(shell.beeps, 1);
  }
}

}  // namespace
}  // namespace linkrake
