#pragma once
// The seam behind each desktop service (message box, file dialog, browser): calls go to the
// service a test has put in place for a scope, else to the real one.
#include <utility>

namespace linkrake {

// How the user ended a message box or a file dialog; Cancel also for Escape and the close box.
enum class DialogAnswer { Ok, Cancel, Yes, No };

template <class Service>
class ScopedService {
 public:
  explicit ScopedService(Service& service) : previous_(std::exchange(current_, &service)) {}
  ~ScopedService() { current_ = previous_; }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

  // The innermost service in place, else `real`.
  static Service& Get(Service& real) { return current_ ? *current_ : real; }

 private:
  static inline Service* current_ = nullptr;
  Service* previous_;
};

}  // namespace linkrake
