#pragma once
// The Help menu's commands besides About, and F1.
#include <string>

#include "registry/SettingsStore.h"

class QTextBrowser;

namespace linkrake {

// Help > General help: the whole user guide in one information box.
std::string GeneralHelpText();
void ShowGeneralHelp();

// F1: the help page in the user's web browser (one attempt). When no browser takes it, or there
// is no page, the page (or the guide) shows in the program's help window, which is returned;
// it is modeless and one at a time, and asking again brings it to the front.
QTextBrowser* OpenHelpPage(const std::string& page);
void OnHelp();

// The help page of a program in `programFolder`, where the install puts it and a build copies it
// (<folder>/../<data folder>/doc/linkrake), or "" when it is not there.
std::string FindHelpPage(const std::string& programFolder);

// Help > Uninstall: after a confirmation, every setting the program keeps goes in one step (the
// product key with the recent addresses and the application's profile, and the file dialog's
// state). The program goes on running; what it still holds is written back at exit.
void RunUninstall(SettingsStore store = SettingsStore());

}  // namespace linkrake
