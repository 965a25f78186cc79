#pragma once
// Lets a test act on a CDialog while it runs modally: each queued action runs once, on the next
// CDialog that goes modal, once it is shown and OnInitDialog has run. Dialogs take the actions
// in the order in which they go modal, nested ones included. The kit (ModalTestKit.h) wraps
// this with a guard that ends the dialog when the action leaves it open.
#include <cstddef>
#include <functional>

namespace linkrake {
class CDialog;
}

namespace linkrake::testing {

class ModalHook {
 public:
  using Action = std::function<void(CDialog&)>;
  static void Enqueue(Action action);
  static std::size_t Pending();
  static void Clear();
};

}  // namespace linkrake::testing
