#pragma once
// The seam behind each desktop service (message box, file dialog, browser): calls go to the
// service a test has put in place, else to the real one.
#include <utility>

namespace linkrake {

template <class Service>
class ServiceSlot {
 public:
  // The service in place, else `real`.
  static Service& Get(Service& real) { return current_ ? *current_ : real; }
  // Makes `service` the one calls go to (nullptr: the real one); returns the one before.
  static Service* Put(Service* service) { return std::exchange(current_, service); }

 private:
  static inline Service* current_ = nullptr;
};

// Puts a service in place for one scope; the one before comes back at its end.
template <class Service>
class ScopedService {
 public:
  explicit ScopedService(Service& service) : previous_(ServiceSlot<Service>::Put(&service)) {}
  ~ScopedService() { ServiceSlot<Service>::Put(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

}  // namespace linkrake
