#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "framework/MainWindow.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

using Button = std::pair<QMessageBox::StandardButton, DialogAnswer>;

std::vector<Button> ButtonsOf(BoxButtons buttons) {
  const Button ok{QMessageBox::Ok, DialogAnswer::Ok};
  const Button cancel{QMessageBox::Cancel, DialogAnswer::Cancel};
  const Button yes{QMessageBox::Yes, DialogAnswer::Yes};
  const Button no{QMessageBox::No, DialogAnswer::No};
  switch (buttons) {
    case BoxButtons::OkCancel:
      return {ok, cancel};
    case BoxButtons::YesNo:
      return {yes, no};
    case BoxButtons::YesNoCancel:
      return {yes, no, cancel};
    case BoxButtons::Ok:
      break;
  }
  return {ok};
}

class QtMessageBoxService : public IMessageBoxService {
 public:
  DialogAnswer Show(const MessageBoxRequest& request) override {
    // In the order of BoxIcon.
    constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical,
                                            QMessageBox::Question, QMessageBox::Warning,
                                            QMessageBox::Information};
    const std::vector<Button> buttons = ButtonsOf(request.type.buttons);
    if (!qApp) return buttons.back().second;
    QMessageBox box(kIcons[static_cast<int>(request.type.icon)], DisplayText(request.caption),
                    DisplayText(request.text), QMessageBox::NoButton, request.owner);
    box.setTextFormat(Qt::PlainText);
    for (const auto& [button, answer] : buttons) box.addButton(button);
    // The first button is the default. Qt's own choice for Escape and the close box is Cancel,
    // No in a Yes-No box, OK in a box that has only OK.
    box.setDefaultButton(buttons.front().first);
    const int pressed = box.exec();
    for (const auto& [button, answer] : buttons)
      if (pressed == button) return answer;
    return buttons.back().second;
  }
};

}  // namespace

DialogAnswer AfxMessageBox(const std::string& text, BoxType type) {
  static QtMessageBoxService real;
  if (type.icon == BoxIcon::None) type.icon = BoxIcon::Exclamation;
  // Messages quote addresses, file names and servers: what they hold is shown, never obeyed,
  // and a password in an address is not shown at all.
  return ScopedMessageBoxService::Get(real).Show(
      {ShownMessage(text), AppName(), type, MainWindow()});
}

}  // namespace linkrake
