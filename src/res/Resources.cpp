#include <map>

#include "res/Icons.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
// An XPM picture is C source: compiled in, it needs no resource file to register.
#include "res/icons/icon128.xpm"

namespace linkrake {

std::string LoadResourceString(int id) {
  // Besides the About item's text, the table holds the menu commands' prompts, which
  // nothing in a dialog application shows.
  static const std::map<int, std::string> table{
      {IDS_ABOUTBOX, "&About Linkrake..."},
      {ID_HELP_ABOUT, "About Linkrake"},
      {ID_HELP_GENERAL, "General help on topics"},
      {ID_FILE_SAVE_RESULTS, "Save file as ..."},
      {ID_HTML_OPEN_URL, "Open an URL to analyze"},
      {ID_HELP_UNINSTALL, "Uninstall the program"},
      {ID_FILE_OPEN, "Open file"},
      {ID_FILE_MRU_FILE1, "Open this document"},
  };
  auto it = table.find(id);
  return it == table.end() ? std::string() : it->second;
}

QPixmap LoadIconPixmap(int id) { return id == IDR_MAINFRAME ? QPixmap(icon128_xpm) : QPixmap(); }

}  // namespace linkrake
