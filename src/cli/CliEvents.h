#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "extract/SearchEngine.h"

namespace linkrake {

// The search's events on the command line: the cap goes to standard error as one line, and
// the progress bar, when asked for, is drawn there too.
class CliEvents : public ISearchEvents {
 public:
  // A bar drawn only because a terminal shows it is wiped at its end, leaving the terminal as
  // it was; a bar asked for stays, as a record in a log.
  CliEvents(std::ostream& err, bool drawProgress, bool wipeProgress = false)
      : err_(err), drawProgress_(drawProgress), wipeProgress_(wipeProgress) {}

  void OnLineCapped() override;
  void SetRange(int low, int high) override;
  void SetPos(int pos) override;

  // Ends the progress line, if one was drawn.
  void EndProgress();
  // Prints a message on its own line, after the progress line if one is drawn.
  void Print(std::string_view text);

 private:
  std::ostream& err_;
  bool drawProgress_;
  bool wipeProgress_;
  int low_ = 0;
  int high_ = 1;
  int drawnPercent_ = -1;
};

// Prints a message as one line prefixed with the tool's name; line breaks become blanks.
// Whatever else the message holds is shown as ShownMessage shows it: no control byte and no
// password of an address reaches the terminal, however the message was put together.
void PrintCliMessage(std::ostream& err, std::string_view text);

}  // namespace linkrake
