// The program's three dialog templates: the main dialog, the About box and the Open URL dialog.
#include "extract/LinkKinds.h"
#include "product/Product.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/WindowStyles.h"

namespace linkrake {
namespace {

// The base of every control's style here, so each control is a visible child as the template's
// style field expects.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
// Shared by all three dialogs; DS_SETFONT goes with the font each template names, MS Sans Serif at
// 8 points, and the main dialog adds WS_VISIBLE and WS_MINIMIZEBOX on top.
constexpr std::uint32_t kModalDialog =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr std::uint32_t kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Radio buttons get no WS_TABSTOP of their own; the main dialog's first one adds WS_GROUP to open
// the group of four.
constexpr std::uint32_t kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr std::uint32_t kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr std::uint32_t kLabel = kChild | WS_GROUP | SS_LEFT;

// LinkKindNamed turns the name into an index of kLinkKinds and that entry's label is copied, so
// the button text follows the link-kind table.
std::string KindLabel(std::string_view name) {
  return std::string(kLinkKinds[LinkKindNamed(name)].label);
}

// A function-local static, built once on the first call with its KindLabel lookups and kept until
// the program ends, so the pointer FindDialogTemplate hands out stays valid.
const DialogTemplate& MainDialog() {
  // Fields in declaration order: id, caption, x, y, cx, cy, style, exStyle, font name, point size,
  // weight 0 for normal, italic, character set 1, extended, menu; IDC_SEARCH is the one default
  // push button.
  static const DialogTemplate t{
      IDD_MAIN,
      "Linkrake 2.2",
      0,
      0,
      299,
      281,
      kModalDialog | WS_VISIBLE | WS_MINIMIZEBOX,
      WS_EX_APPWINDOW,
      "MS Sans Serif",
      8,
      0,
      false,
      1,
      true,
      IDR_MAIN_MENU,
      {
          {IDC_BASE_EDIT, ControlClass::Edit, "", 55, 7, 170, 14, kEdit},
          // The buttons of the kinds of link bear their kinds' labels: the search goes by them.
          {IDC_OPT_AHREF, ControlClass::Button, KindLabel("ahref"), 11, 36, 54, 10,
           kRadio | WS_GROUP},
          {IDC_OPT_HTTP, ControlClass::Button, KindLabel("http"), 68, 36, 34, 10, kRadio},
          {IDC_OPT_FTP, ControlClass::Button, KindLabel("ftp"), 105, 36, 31, 10, kRadio},
          {IDC_OPT_ALL, ControlClass::Button, "All", 139, 36, 25, 10, kRadio},
          {IDC_REMOVE_DUPS, ControlClass::Button, "Remove duplicates", 11, 49, 75, 10, kCheck},
          {IDC_REMOVE_LINES, ControlClass::Button, "Remove lines that contain:", 11, 61, 98, 10,
           kCheck},
          {IDC_EXCLUDE_EDIT, ControlClass::Edit, "", 113, 60, 108, 14, kEdit},
          {IDC_SEARCH, ControlClass::Button, "Linkrake", 242, 7, 50, 15,
           kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDOK, ControlClass::Button, "Exit", 242, 82, 50, 15,
           kChild | WS_TABSTOP | BS_PUSHBUTTON},
          {IDC_LINK_LIST, ControlClass::ListView, "List1", 7, 103, 285, 172,
           kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
               LVS_EDITLABELS | LVS_NOSORTHEADER},
          {IDC_BASE_LABEL, ControlClass::Static, "Base location:", 7, 8, 46, 8, kLabel},
          {IDC_STATIC, ControlClass::Static, "Number of items:", 7, 84, 56, 8, kLabel},
          {IDC_ITEM_COUNT, ControlClass::Edit, "", 65, 84, 40, 14,
           kChild | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
          {IDC_STATIC, ControlClass::Button, "Options", 7, 25, 219, 54, kChild | BS_GROUPBOX},
          {IDC_STATIC, ControlClass::Static, "", 253, 41, 21, 20, kChild | SS_ICON, IDR_MAINFRAME},
          {IDC_PROGRESS, ControlClass::ProgressBar, "Progress1", 113, 82, 113, 14,
           kChild | WS_BORDER | PBS_SMOOTH},
      }};
  return t;
}

const DialogTemplate& AboutBox() {
  // A plain template with extended false, so its weight, italic and character set values are not
  // part of it; menu 0 means no menu bar.
  static const DialogTemplate t{
      IDD_ABOUTBOX,
      "About Linkrake",
      0,
      0,
      235,
      55,
      kModalDialog,
      0,
      "MS Sans Serif",
      8,
      0,
      false,
      1,
      false,
      0,
      {
          {IDC_STATIC, ControlClass::Static, "Linkrake Version 2.2", 40, 10, 119, 8,
           kLabel | SS_NOPREFIX},
          {IDC_LINK, ControlClass::Static, kMakerSite, 40, 25, 119, 8, kLabel},
          {IDOK, ControlClass::Button, "OK", 178, 7, 50, 14,
           kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDC_STATIC, ControlClass::Static, "", 14, 13, 20, 20, kChild | SS_ICON, IDR_MAINFRAME},
      }};
  return t;
}

const DialogTemplate& OpenUrlDialog() {
  // The label comes last in the list though it sits on top at y 7, so it is also last in tab and
  // z-order.
  static const DialogTemplate t{
      IDD_OPEN_URL,
      "Open URL...",
      0,
      0,
      247,
      63,
      kModalDialog,
      0,
      "MS Sans Serif",
      8,
      0,
      false,
      1,
      false,
      0,
      {
          {IDC_URL_COMBO, ControlClass::ComboBox, "", 7, 18, 233, 83,
           kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL},
          {IDOK, ControlClass::Button, "OK", 7, 42, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, ControlClass::Button, "Cancel", 190, 42, 50, 14,
           kChild | WS_TABSTOP | BS_PUSHBUTTON},
          {IDC_STATIC, ControlClass::Static,
           "Enter URL location or select a previous location on the list:", 7, 7, 233, 8, kLabel},
      }};
  return t;
}

}  // namespace

// Each known id gives its static template, built at its first lookup; the pointer stays valid
// until the program ends.
const DialogTemplate* FindDialogTemplate(int id) {
  switch (id) {
    case IDD_MAIN:
      return &MainDialog();
    case IDD_ABOUTBOX:
      return &AboutBox();
    case IDD_OPEN_URL:
      return &OpenUrlDialog();
    // Any other id, the menu's IDR_MAIN_MENU included, gets nullptr, which callers must check.
    default:
      return nullptr;
  }
}

}  // namespace linkrake
