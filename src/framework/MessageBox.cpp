#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <vector>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "framework/MainWindow.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

QMessageBox::StandardButton ButtonOf(DialogAnswer answer) {
  constexpr QMessageBox::StandardButton kButtons[] = {QMessageBox::Ok, QMessageBox::Cancel,
                                                      QMessageBox::Yes, QMessageBox::No};
  return kButtons[static_cast<int>(answer)];
}

DialogAnswer ShowQtMessageBox(const MessageBoxRequest& request) {
  using enum DialogAnswer;
  // Left to right, in the order of BoxButtons; the first is the default.
  static const std::vector<DialogAnswer> kButtons[] = {
      {Ok}, {Ok, Cancel}, {Yes, No}, {Yes, No, Cancel}};
  constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical,
                                          QMessageBox::Question, QMessageBox::Warning,
                                          QMessageBox::Information};
  const std::vector<DialogAnswer>& buttons = kButtons[static_cast<int>(request.type.buttons)];
  if (!qApp) return buttons.back();
  QMessageBox box(kIcons[static_cast<int>(request.type.icon)], DisplayText(request.caption),
                  DisplayText(request.text), QMessageBox::NoButton, request.owner);
  box.setTextFormat(Qt::PlainText);
  for (DialogAnswer answer : buttons) box.addButton(ButtonOf(answer));
  box.setDefaultButton(ButtonOf(buttons.front()));
  // Qt's own choice for Escape and the close box: Cancel, No in a Yes-No box, OK in a box
  // that has only OK.
  const int pressed = box.exec();
  for (DialogAnswer answer : buttons)
    if (pressed == ButtonOf(answer)) return answer;
  return buttons.back();
}

}  // namespace

DialogAnswer AfxMessageBox(const std::string& text, BoxType type) {
  if (type.icon == BoxIcon::None) type.icon = BoxIcon::Exclamation;
  // Messages quote addresses, file names and servers: what they hold is shown, never obeyed,
  // and a password in an address is not shown at all.
  const MessageBoxRequest request{ShownMessage(text), AppName(), type, MainWindow()};
  const auto& standIn = MessageBoxStandIn::Current();
  return standIn ? standIn(request) : ShowQtMessageBox(request);
}

}  // namespace linkrake
