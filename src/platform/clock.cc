/*
 * Milliseconds of the steady clock, cut to 32 bits, so the count wraps around.
 */
#include "platform/clock.h"

#include <chrono>

namespace tarn::platform {
uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace tarn::platform
