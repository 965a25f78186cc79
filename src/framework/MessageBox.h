#pragma once
// The message box: modal, captioned with the application's name, owned by the main window.
#include <string>

#include "framework/StandIn.h"

class QWidget;

namespace linkrake {

// The buttons of a box, left to right. MessageBox.cpp maps both enums by their order.
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Error, Question, Exclamation, Information };

struct BoxType {
  constexpr BoxType(BoxButtons buttons_ = BoxButtons::Ok, BoxIcon icon_ = BoxIcon::None)
      : buttons(buttons_), icon(icon_) {}
  friend bool operator==(const BoxType&, const BoxType&) = default;

  BoxButtons buttons;
  BoxIcon icon;
};
struct MessageBoxRequest {
  std::string text;  // UTF-8 bytes; "\n" breaks the line
  std::string caption;
  BoxType type;
  QWidget* owner = nullptr;
};

// A test's stand-in for the box: answers the request as the user would.
using MessageBoxStandIn = StandIn<DialogAnswer(const MessageBoxRequest&)>;

// Caption: AppName(); owner: MainWindow(). A box that names no icon gets the exclamation icon.
// The text is shown as ShownMessage (text/ShownText.h) makes it.
DialogAnswer AfxMessageBox(const std::string& text, BoxType type = {});

}  // namespace linkrake
