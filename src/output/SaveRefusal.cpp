/*
 * Gives SaveRefusal values their own std::error_category, so they travel in a std::error_code
 * beside system errors, each with a readable message.
 */
#include "output/SaveRefusal.h"

#include <string>

namespace linkrake {
namespace {

class RefusalCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "save refusal"; }
  // Lower case after the path, as the system's own reasons are shown.
  std::string message(int value) const override {
    switch (static_cast<SaveRefusal>(value)) {
      case SaveRefusal::ForeignLinkInSharedFolder:
        return "the file is a symbolic link owned by another user in a shared folder";
      case SaveRefusal::FileSwapped:
        return "the file was replaced by another one while it was being saved";
    }
    // Reached only for a value outside the enum, since the switch returns for both named ones.
    return "the file cannot be saved";
  }
};

}  // namespace

const std::error_category& SaveRefusalCategory() {
  // A single instance for the program, because error codes compare categories by address.
  static const RefusalCategory category;
  return category;
}

std::error_code make_error_code(SaveRefusal refusal) {
  return {static_cast<int>(refusal), SaveRefusalCategory()};
}

}  // namespace linkrake
