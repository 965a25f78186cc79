#pragma once
// A message box that shows nothing: it records every box asked for and answers from a queue.
// It stands in for the real box while it lives.
//
//   RecordingMessageBox boxes;
//   boxes.Answer(DialogAnswer::Yes);        // the first box answers Yes, later ones Ok
//   command.Run();
//   ASSERT_EQ(boxes.requests.size(), 1u);
//   EXPECT_EQ(boxes.requests[0].text, "Done searching the file.");
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/MessageBox.h"

namespace linkrake::testing {

class RecordingMessageBox {
 public:
  RecordingMessageBox() = default;
  RecordingMessageBox(const RecordingMessageBox&) = delete;
  RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

  DialogAnswer Show(const MessageBoxRequest& request);

  // Queues the answer of the next box that has no answer yet.
  void Answer(DialogAnswer answer) { answers_.push_back(answer); }
  // The texts of the boxes shown so far, in order.
  std::vector<std::string> Texts() const;

  std::vector<MessageBoxRequest> requests;
  // The answer once the queue is empty.
  DialogAnswer defaultAnswer = DialogAnswer::Ok;
  // Runs while the box "is open", before it answers (to look at the program's state then).
  std::function<void(const MessageBoxRequest&)> onShow;

 private:
  std::deque<DialogAnswer> answers_;
  MessageBoxStandIn inPlace_{
      [this](const MessageBoxRequest& r) { return Show(r); }};  // while it lives
};

}  // namespace linkrake::testing
