// Local time of day from the host clock.
#include "dos/clock.h"

#include <ctime>

namespace dos {

ClockReading ReadClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ClockReading{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

void Pause(std::chrono::microseconds length) {
  timespec pause{static_cast<time_t>(length.count() / 1'000'000), static_cast<long>(length.count() % 1'000'000) * 1000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace dos
