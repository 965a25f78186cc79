#include "cli/CliResults.h"

#include "extract/Messages.h"
#include "output/SaveContent.h"
#include "output/SaveResults.h"
#include "text/ShownText.h"

namespace linkrake {

namespace {

std::string NullEndedList(const LinkList& list) {
  std::string content;
  for (std::size_t i = 0, count = list.GetItemCount(); i < count; ++i) {
    content.append(list.GetItemText(i));
    content += '\0';
  }
  return content;
}

}  // namespace

bool PrintResults(const LinkList& list, SaveFormat format, std::string_view base, bool nullEnds,
                  std::ostream& out) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  const SaveContentLayout layout(format, base, LineEnd::Lf);
  std::string chunk;
  chunk.reserve(kChunk * 2);
  layout.AppendHeader(chunk);
  // With LF ends the plain layout is each text and a line feed, and links hold no line feed:
  // appended directly, a long list goes out several times faster.
  const bool plain = format == SaveFormat::PlainText;
  for (std::size_t i = 0, count = list.GetItemCount(); i < count; ++i) {
    const std::string_view text = list.GetItemText(i);
    if (nullEnds) {
      // A NUL is the one byte no link holds: every link stays whole, line feeds and all.
      chunk.append(text);
      chunk += '\0';
    } else if (plain && text.find('\n') == std::string_view::npos) {
      chunk.append(text);
      chunk += '\n';
    } else {
      layout.AppendItem(chunk, text);
    }
    if (chunk.size() >= kChunk) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  out.flush();
  return static_cast<bool>(out);
}

std::string SaveResultsFile(const LinkList& list, SaveFormat format, std::string_view base,
                            bool nullEnds, const std::string& path) {
  const std::string content = nullEnds ? NullEndedList(list) : BuildSaveContent(list, format, base);
  const SaveOutcome outcome = SaveContentTo(SaveTarget{path, format}, content);
  if (outcome.Saved()) return {};
  return ShownText(path) + ": " + outcome.error.message();
}

}  // namespace linkrake
