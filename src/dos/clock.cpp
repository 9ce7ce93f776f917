// Local time of day from the host clock.
#include "dos/clock.h"

#include <cstdio>
#include <ctime>

namespace dos {

ClockReading ReadClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ClockReading{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

std::string LocalTimestamp() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::size_t length = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  // strftime's %z leaves out the colon that the extended format of the date and time needs.
  const long offset = local.tm_gmtoff / 60;
  const long minutes = offset < 0 ? -offset : offset;
  length += static_cast<std::size_t>(snprintf(text + length, sizeof text - length, "%c%02ld:%02ld",
                                              offset < 0 ? '-' : '+', minutes / 60, minutes % 60));
  return std::string(text, length);
}

void Pause(std::chrono::microseconds length) {
  timespec pause{static_cast<time_t>(length.count() / 1'000'000), static_cast<long>(length.count() % 1'000'000) * 1000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace dos
