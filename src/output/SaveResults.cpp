#include "output/SaveResults.h"

#include <cctype>
#include <utility>

#include "output/SaveRefusal.h"
#include "text/ShownText.h"

namespace linkrake {

std::string SaveFailureMessage(std::string_view triedPath) {
  std::string message = "Unable to save contents to selected output file.\n(";
  // The name is the user's or a folder's: a line feed in it would pass for the box's own.
  message.append(ShownText(triedPath));
  message += ')';
  return message;
}

SaveOutcome SaveContentTo(SaveTarget target, std::string_view content, const ByteWriter& writer) {
  SaveOutcome outcome{std::move(target), {}, {}};
  outcome.error = ReplaceFileContent(outcome.target.path, content, writer);
  if (outcome.error) {
    outcome.message = SaveFailureMessage(outcome.target.path);
    // The system's reasons are left out as ever; the program's own refusals say why, since
    // the user could not guess it.
    if (outcome.error.category() == SaveRefusalCategory()) {
      std::string reason = outcome.error.message();
      reason.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(reason.front())));
      outcome.message += "\n" + reason + ".";
    }
  }
  return outcome;
}

}  // namespace linkrake
