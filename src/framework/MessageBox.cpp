#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "framework/MainWindow.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

QMessageBox::Icon IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return QMessageBox::Critical;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::Exclamation:
      return QMessageBox::Warning;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The buttons of a box type, left to right, each with what it answers.
std::vector<std::pair<QMessageBox::StandardButton, DialogAnswer>> ButtonsOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OkCancel:
      return {{QMessageBox::Ok, DialogAnswer::Ok}, {QMessageBox::Cancel, DialogAnswer::Cancel}};
    case BoxButtons::YesNoCancel:
      return {{QMessageBox::Yes, DialogAnswer::Yes},
              {QMessageBox::No, DialogAnswer::No},
              {QMessageBox::Cancel, DialogAnswer::Cancel}};
    case BoxButtons::YesNo:
      return {{QMessageBox::Yes, DialogAnswer::Yes}, {QMessageBox::No, DialogAnswer::No}};
    case BoxButtons::Ok:
      break;
  }
  return {{QMessageBox::Ok, DialogAnswer::Ok}};
}

class QtMessageBoxService : public IMessageBoxService {
 public:
  DialogAnswer Show(const MessageBoxRequest& request) override {
    const auto buttons = ButtonsOf(request.type.buttons);
    if (!qApp) return buttons.back().second;
    QMessageBox box(request.owner);
    box.setWindowTitle(DisplayText(request.caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(request.text));
    box.setIcon(IconOf(request.type.icon));
    QAbstractButton* cancel = nullptr;
    for (const auto& [button, code] : buttons) {
      QPushButton* added = box.addButton(button);
      if (code == DialogAnswer::Cancel) cancel = added;
    }
    // The first button is the default; Escape answers Cancel, or OK in a box that has only OK.
    box.setDefaultButton(buttons.front().first);
    if (cancel)
      box.setEscapeButton(cancel);
    else if (buttons.size() == 1)
      box.setEscapeButton(box.button(buttons.front().first));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, code] : buttons)
      if (clicked && clicked == box.button(button)) return code;
    return cancel ? DialogAnswer::Cancel : buttons.back().second;
  }
};

IMessageBoxService& Service() {
  static QtMessageBoxService real;
  return ServiceSlot<IMessageBoxService>::Get(real);
}

}  // namespace

DialogAnswer AfxMessageBox(const std::string& text, BoxType type) {
  if (type.icon == BoxIcon::None) type.icon = BoxIcon::Exclamation;
  MessageBoxRequest request;
  // Messages quote addresses, file names and servers: what they hold is shown, never obeyed,
  // and a password in an address is not shown at all.
  request.text = ShownMessage(text);
  request.caption = AppName();
  request.type = type;
  request.owner = MainWindow();
  return Service().Show(request);
}

}  // namespace linkrake
