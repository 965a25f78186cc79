#pragma once
// The seam behind each desktop service (message box, file dialog, browser, beep): while a test
// has put a stand-in in place, the calls go to it instead of the desktop.
#include <functional>
#include <utility>

namespace linkrake {

// How the user ended a message box or a file dialog; Cancel also for Escape and the close box.
enum class DialogAnswer { Ok, Cancel, Yes, No };

// A stand-in, for its lifetime, for the service called as `Call`; the innermost one in place
// takes the calls.
template <class Call>
class StandIn {
 public:
  explicit StandIn(std::function<Call> call)
      : previous_(std::exchange(current_, std::move(call))) {}
  ~StandIn() { current_ = std::move(previous_); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // The stand-in in place; empty when there is none.
  static const std::function<Call>& Current() { return current_; }

 private:
  static inline std::function<Call> current_;
  std::function<Call> previous_;
};

}  // namespace linkrake
