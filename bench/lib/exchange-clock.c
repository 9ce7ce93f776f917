// bench/serve.sh's clock: prints, in nanoseconds of CLOCK_MONOTONIC, each moment SKORVEL.COM
// hands its request over (SKORVEL2.REQ closed after writing), each moment skorvel-serve puts an
// answer in place (SKORVEL2.REP renamed in: the taken mark, then the report) and each moment
// SKORVEL.COM has read its answer (SKORVEL2.REP deleted, its last call before it returns),
// until it is killed.
//   exchange-clock DIRECTORY
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: exchange-clock DIRECTORY\n");
    return 2;
  }
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, argv[1], IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
    perror(argv[1]);
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  _Alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got <= 0) return 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    for (char* at = buffer; at < buffer + got;) {
      const struct inotify_event* event = (const struct inotify_event*)at;
      at += sizeof(struct inotify_event) + event->len;
      if (event->len == 0) continue;
      if ((event->mask & IN_CLOSE_WRITE) && strcmp(event->name, "SKORVEL2.REQ") == 0) printf("request %lld\n", ns);
      if ((event->mask & IN_MOVED_TO) && strcmp(event->name, "SKORVEL2.REP") == 0) printf("answer %lld\n", ns);
      if ((event->mask & IN_DELETE) && strcmp(event->name, "SKORVEL2.REP") == 0) printf("return %lld\n", ns);
    }
    fflush(stdout);
  }
}
