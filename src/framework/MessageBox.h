#pragma once
// The framework's message box: modal, captioned with the application's name, owned by the main
// window. The box itself is a service, so that a test can answer it without a window.
#include <string>

#include "framework/DialogAnswer.h"
#include "framework/ServiceSlot.h"

class QWidget;

namespace linkrake {

// The buttons of a box, left to right.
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
  BoxType type;  // the icon always named (see AfxMessageBox)
  QWidget* owner = nullptr;
};

class IMessageBoxService {
 public:
  virtual ~IMessageBoxService() = default;
  // Shows the box modally; returns the button pressed.
  virtual DialogAnswer Show(const MessageBoxRequest& request) = 0;
};

// Caption: AppName(); owner: MainWindow(). A box that names no icon gets the exclamation icon.
// The text is shown as ShownMessage (text/ShownText.h) makes it.
DialogAnswer AfxMessageBox(const std::string& text, BoxType type = {});

// Boxes go to the service in place for the scope (tests); else to the real Qt box.
using ScopedMessageBoxService = ScopedService<IMessageBoxService>;

}  // namespace linkrake
