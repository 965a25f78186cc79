#include "support/widgets/RecordingMessageBox.h"

namespace linkrake::testing {

DialogAnswer RecordingMessageBox::Show(const MessageBoxRequest& request) {
  requests.push_back(request);
  if (onShow) onShow(request);
  if (answers_.empty()) return defaultAnswer;
  const DialogAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<std::string> RecordingMessageBox::Texts() const {
  std::vector<std::string> texts;
  for (const MessageBoxRequest& request : requests) texts.push_back(request.text);
  return texts;
}

}  // namespace linkrake::testing
