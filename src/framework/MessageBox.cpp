#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "framework/MainWindow.h"
#include "res/ResourceIds.h"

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

// The buttons of a box type, left to right, each with the code it answers.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OkCancel:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case BoxButtons::YesNoCancel:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case BoxButtons::YesNo:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case BoxButtons::Ok:
      break;
  }
  return {{QMessageBox::Ok, IDOK}};
}

class QtMessageBoxService : public IMessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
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
      if (code == IDCANCEL) cancel = added;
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
    return cancel ? IDCANCEL : buttons.back().second;
  }
};

IMessageBoxService& Service() {
  static QtMessageBoxService real;
  return ServiceSlot<IMessageBoxService>::Get(real);
}

}  // namespace

int AfxMessageBox(const std::string& text, BoxType type) {
  if (type.icon == BoxIcon::None) type.icon = BoxIcon::Exclamation;
  MessageBoxRequest request;
  request.text = text;
  request.caption = AppName();
  request.type = type;
  request.owner = MainWindow();
  return Service().Show(request);
}

}  // namespace linkrake
