/*
 * Reports a search's progress and messages on a stream. SetRange fixes the span, and SetPos
 * redraws a 40-column bar in place after a carriage return, but only when the whole percentage
 * changes. Print ends any bar on screen before writing its one-line message. A drawnPercent_ of -1
 * means no bar is showing.
 */
#include "cli/CliEvents.h"

#include <algorithm>
#include <string>

#include "extract/Messages.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

void PrintCliMessage(std::ostream& err, std::string_view text) {
  std::string line = "linkrake-cli: ";
  for (char ch : ShownMessage(text)) line += ch == '\n' ? ' ' : ch;
  line += '\n';
  err << line << std::flush;
}

void CliEvents::OnLineCapped() { Print(kCapMessage); }

void CliEvents::Print(std::string_view text) {
  EndProgress();
  PrintCliMessage(err_, text);
}

void CliEvents::SetRange(int low, int high) {
  low_ = low;
  // Keeping high_ at least low_ + 1 stops SetPos from dividing by zero, so a range of 5 to 5
  // becomes 5 to 6.
  high_ = std::max(high, low + 1);
}

void CliEvents::SetPos(int pos) {
  if (!drawProgress_) return;
  const int clamped = std::clamp(pos, low_, high_);
  const int percent = static_cast<int>(100LL * (clamped - low_) / (high_ - low_));
  if (percent == drawnPercent_) return;
  drawnPercent_ = percent;
  const int filled = percent * kBarWidth / 100;
  std::string bar = "\r[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), ' ');
  bar += "] ";
  const std::string number = std::to_string(percent);
  bar.append(3 - number.size(), ' ');
  bar += number + "%";
  err_ << bar << std::flush;
}

void CliEvents::EndProgress() {
  if (drawnPercent_ < 0) return;
  if (wipeProgress_) {
    // The width 47 covers everything SetPos writes after the carriage return: the bracket, 40 bar
    // columns, the closing bracket and blank, three padded digits and the percent sign.
    err_ << '\r' << std::string(kBarWidth + 7, ' ') << '\r' << std::flush;
  } else {
    err_ << '\n' << std::flush;
  }
  drawnPercent_ = -1;
}

}  // namespace linkrake
