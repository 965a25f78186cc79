/*
 * Maps a control template to a ControlKind from its window class and, for static and button
 * controls, the type bits of its style.
 */
#include "res/DialogTemplate.h"

#include "res/WindowStyles.h"

namespace linkrake {

ControlKind ControlTemplate::kind() const {
  switch (controlClass) {
    case ControlClass::Edit:
      return ControlKind::Edit;
    case ControlClass::ListView:
      return ControlKind::ListView;
    case ControlClass::ProgressBar:
      return ControlKind::ProgressBar;
    case ControlClass::ComboBox:
      return ControlKind::ComboBox;
    case ControlClass::Static:
      // Only the SS_TYPEMASK bits decide: SS_ICON gives an icon, and every other static type
      // counts as text.
      return (style & SS_TYPEMASK) == SS_ICON ? ControlKind::StaticIcon : ControlKind::StaticText;
    case ControlClass::Button:
      switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
          return ControlKind::PushButton;
        case BS_DEFPUSHBUTTON:
          return ControlKind::DefPushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
          return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return ControlKind::RadioButton;
        case BS_GROUPBOX:
          return ControlKind::GroupBox;
        default:
          return ControlKind::Unknown;
      }
  }
  // Reached only when controlClass holds a value outside the six named ones, since every case
  // above returns.
  return ControlKind::Unknown;
}

}  // namespace linkrake
