#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extract/LinkKinds.h"

namespace linkrake {

// Which kinds of links a search looks for: one pass over each line for each.
class Passes {
 public:
  static_assert(kLinkKindCount <= 32);
  // What the option buttons offer: each kind alone, in the order of kLinkKinds, then all of
  // them (choice kLinkKindCount, the button "All").
  static constexpr std::size_t kChoices = kLinkKindCount + 1;

  constexpr Passes() = default;
  static constexpr Passes All() { return Passes((std::uint32_t{1} << kLinkKindCount) - 1); }
  static constexpr Passes Only(std::size_t kind) { return Passes(std::uint32_t{1} << kind); }
  // Choice i of kChoices as above.
  static constexpr Passes Choice(std::size_t choice) {
    return choice < kLinkKindCount ? Only(choice) : All();
  }
  // "all" or a kind's name; nothing for any other text.
  static constexpr bool Named(std::string_view name, Passes& passes) {
    if (name == "all") {
      passes = All();
      return true;
    }
    const std::size_t kind = LinkKindNamed(name);
    if (kind == kLinkKindCount) return false;
    passes = Only(kind);
    return true;
  }
  // Kind by name, for code that means one kind in particular.
  static constexpr Passes Only(std::string_view name) { return Only(LinkKindNamed(name)); }

  constexpr bool Has(std::size_t kind) const { return (bits_ >> kind) & 1; }
  constexpr bool operator==(const Passes&) const = default;

 private:
  constexpr explicit Passes(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

}  // namespace linkrake
