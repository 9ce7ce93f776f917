// floor: the bare file work of one skorvel run on the benchmark site, in plain C with as few
// system calls as that work allows. It is the yardstick of bench/file-work.sh: skorvel can be
// no faster than the files it must touch, so its time is compared with this program's.
//
// The work, in the order of a run (drive C only, no node, rotation, the site of make-site.sh):
//   - the environment listed into the scratch file X.LAX, read back and deleted;
//   - the control file, CONFIG.RA and the state file read, one open/read/close each;
//   - the text directory read once (getdents64) and kept, sorted, for the whole run;
//   - per entry: the DIR listing of INPUT*.ans (a stat of each listed file, the free space)
//     written to X.LAX, read back and deleted; the chosen .ans, .asc (DEFi.ASC where that is
//     missing or empty, which is deleted when empty) and .avt copied, each into a new file
//     beside its target that takes the source's times and is renamed over the old screen;
//   - the state file written beside itself and renamed into place.
// New files get upper-case names, existing ones keep their spelling. It checks no read-only
// marks and makes no case-insensitive lookups beyond the kept listing: those are skorvel's
// rules, not file work. Any failure ends it with a message and status 1.
//
//   gcc -O2 -static -o floor bench/lib/floor.c
//   eval "$(bench/lib/make-site.sh DIR)"; ./floor
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum { kMaxEntries = 30, kMaxNames = 1 << 16, kFileRoom = 1 << 16 };

static const char kScratch[] = "X.LAX";

static void fail(const char* what, const char* name) {
  fprintf(stderr, "floor: %s %s: %s\n", what, name, strerror(errno));
  exit(1);
}

// ---- whole files: one open, one read, one close (every file here is far below kFileRoom)

static size_t read_file(int dir, const char* name, char* into, int missing_ok) {
  const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing_ok && errno == ENOENT) return 0;
    fail("open", name);
  }
  const ssize_t got = read(fd, into, kFileRoom);
  if (got < 0 || got == kFileRoom) fail("read", name);
  close(fd);
  return (size_t)got;
}

static void write_new(int dir, const char* name, const char* bytes, size_t size, const struct stat* times) {
  const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail("create", name);
  if (write(fd, bytes, size) != (ssize_t)size) fail("write", name);
  if (times) {
    const struct timespec stamp[2] = {times->st_atim, times->st_mtim};
    if (futimens(fd, stamp) != 0) fail("futimens", name);
  }
  if (close(fd) != 0) fail("close", name);
}

// ---- the text directory, read once and kept in upper-cased name order

static char* names[kMaxNames];
static int name_count;
static char name_pool[1 << 22];
static size_t pool_used;

static int by_name(const void* a, const void* b) { return strcasecmp(*(char* const*)a, *(char* const*)b); }

static void keep_name(const char* name) {
  const size_t size = strlen(name) + 1;
  if (name_count == kMaxNames || pool_used + size > sizeof name_pool) { errno = ENOMEM; fail("keep", name); }
  char* kept = memcpy(name_pool + pool_used, name, size);
  pool_used += size;
  int at = name_count++;  // insertion keeps the order: the run adds a few names, never many
  while (at > 0 && strcasecmp(names[at - 1], kept) > 0) names[at] = names[at - 1], --at;
  names[at] = kept;
}

static void read_directory(int dir) {
  static char block[1 << 16];
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, block, sizeof block);
    if (got < 0) fail("read directory", "");
    if (got == 0) break;
    for (long at = 0; at < got;) {
      const struct dirent64* entry = (const struct dirent64*)(block + at);
      at += entry->d_reclen;
      if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
      const size_t size = strlen(entry->d_name) + 1;
      if (name_count == kMaxNames || pool_used + size > sizeof name_pool) { errno = ENOMEM; fail("keep", ""); }
      names[name_count++] = memcpy(name_pool + pool_used, entry->d_name, size);
      pool_used += size;
    }
  }
  qsort(names, (size_t)name_count, sizeof *names, by_name);
}

// The first kept name at or after `name` ignoring case, over the first `length` characters.
static int first_at(const char* name, size_t length) {
  int low = 0, high = name_count;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (strncasecmp(names[mid], name, length) < 0) low = mid + 1; else high = mid;
  }
  return low;
}

// The kept spelling of `name`, or NULL when the directory holds no such name.
static const char* kept_name(const char* name) {
  const int at = first_at(name, strlen(name) + 1);
  return at < name_count && strcasecmp(names[at], name) == 0 ? names[at] : NULL;
}

static void forget_name(const char* name) {
  const int at = first_at(name, strlen(name) + 1);
  if (at < name_count && strcmp(names[at], name) == 0) {
    memmove(names + at, names + at + 1, (size_t)(name_count - at - 1) * sizeof *names);
    --name_count;
  }
}

// ---- the DIR listing, in dir's layout

static size_t grouped(char* out, unsigned long long number) {
  char digits[32];
  const int count = snprintf(digits, sizeof digits, "%llu", number);
  size_t n = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out[n++] = ',';
    out[n++] = digits[i];
  }
  out[n] = 0;
  return n;
}

static size_t dir_listing(int dir, const char* dos_dir, const char* input, char* out) {
  size_t n = (size_t)sprintf(out, "\r\n Volume in drive C has no label\r\n Directory of %s\r\n\r\n", dos_dir);
  const size_t length = strlen(input);
  unsigned long long files = 0, bytes = 0;
  for (int i = first_at(input, length); i < name_count && strncasecmp(names[i], input, length) == 0; ++i) {
    const char* name = names[i];
    const char* dot = strrchr(name, '.');
    if (name[0] == '.' || dot == NULL || strcasecmp(dot, ".ans") != 0) continue;
    struct stat info;
    if (fstatat(dir, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    char size[32];
    grouped(size, (unsigned long long)info.st_size);
    struct tm local;
    localtime_r(&info.st_mtime, &local);
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    n += (size_t)sprintf(out + n, "%-8.*s %-3s%14s %02d-%02d-%02d  %2d:%02d%c\r\n", (int)(dot - name), name, dot + 1,
                         size, local.tm_mon + 1, local.tm_mday, local.tm_year % 100, hour, local.tm_min,
                         local.tm_hour < 12 ? 'a' : 'p');
    ++files;
    bytes += (unsigned long long)info.st_size;
  }
  struct statvfs space;
  if (fstatvfs(dir, &space) != 0) fail("statvfs", dos_dir);
  char total[32], free_bytes[32];
  grouped(total, bytes);
  grouped(free_bytes, (unsigned long long)space.f_bavail * space.f_frsize);
  n += (size_t)sprintf(out + n, "%9llu file(s) %14s bytes\r\n%32s bytes free\r\n", files, total, free_bytes);
  return n;
}

// Lines that begin with the input name and a digit: the variants.
static int count_variants(const char* text, size_t size, const char* input) {
  const size_t length = strlen(input);
  int count = 0;
  for (size_t at = 0; at < size;) {
    const char* line = text + at;
    const char* end = memchr(line, '\r', size - at);
    const size_t line_length = end ? (size_t)(end - line) : size - at;
    if (line_length > length && strncasecmp(line, input, length) == 0 && line[length] >= '0' && line[length] <= '9')
      ++count;
    at += line_length + 2;
  }
  return count;
}

// A command's output through the scratch file: written, read back, deleted.
static size_t through_scratch(const char* text, size_t size, char* back) {
  write_new(AT_FDCWD, kScratch, text, size, NULL);
  const size_t got = read_file(AT_FDCWD, kScratch, back, 0);
  if (unlink(kScratch) != 0) fail("delete", kScratch);
  return got;
}

// ---- copies: a new file beside the target, the source's times, a rename over the target

static char temporary[64];

static void new_spelling(const char* name, char* out) {
  for (; *name; ++name, ++out) *out = *name >= 'a' && *name <= 'z' ? (char)(*name - 32) : *name;
  *out = 0;
}

// Copies `source` (a kept name) over `target`; false when the source holds no data (empty,
// or a Ctrl-Z first) and `skip_empty` asks for that test.
static int copy_file(int dir, const char* source, const char* target, int skip_empty) {
  static char bytes[kFileRoom];
  const int fd = openat(dir, source, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open", source);
  struct stat info;
  if (fstat(fd, &info) != 0) fail("stat", source);
  const ssize_t got = read(fd, bytes, kFileRoom);
  if (got < 0 || got == kFileRoom) fail("read", source);
  close(fd);
  if (skip_empty && (got == 0 || bytes[0] == 26)) return 0;
  write_new(dir, temporary, bytes, (size_t)got, &info);
  char spelled[256];
  const char* kept = kept_name(target);
  if (kept == NULL) new_spelling(target, spelled);
  if (renameat(dir, temporary, dir, kept ? kept : spelled) != 0) fail("rename", target);
  if (kept == NULL) keep_name(spelled);
  return 1;
}

// ---- the control file

struct entry {
  char input[64], output[64];
  int last;
};

static struct entry entries[kMaxEntries + 1];
static int entry_count;
static int rotate, with_ascii, with_avatar;

// An option is on when the last non-blank character of its line is Y.
static int option_on(const char* line, size_t length) {
  while (length > 0 && line[length - 1] == ' ') --length;
  return length > 0 && line[length - 1] == 'Y';
}

static void name_after(const char* line, size_t length, size_t keyword, char* out) {
  size_t from = keyword, to = length;
  while (from < to && line[from] == ' ') ++from;
  while (to > from && line[to - 1] == ' ') --to;
  if (to - from >= 64) to = from + 63;
  memcpy(out, line + from, to - from);
  out[to - from] = 0;
}

static void read_control(const char* text, size_t size) {
  char pending[64] = "";
  for (size_t at = 0; at < size;) {
    char line[512];
    size_t length = 0;
    for (; at < size && text[at] != '\r'; ++at)
      if (length + 1 < sizeof line) line[length++] = (char)(text[at] >= 'a' && text[at] <= 'z' ? text[at] - 32 : text[at]);
    line[length] = 0;
    at += at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
    if (strncmp(line, "CYCLE", 5) == 0) rotate = option_on(line, length);
    else if (strncmp(line, "ASC", 3) == 0) with_ascii = option_on(line, length);
    else if (strncmp(line, "AVT", 3) == 0) with_avatar = option_on(line, length);
    else if (strncmp(line, "INPUT NAME", 10) == 0) name_after(line, length, 10, pending);
    else if (strncmp(line, "OUTPUT NAME", 11) == 0 && entry_count < kMaxEntries) {
      struct entry* e = &entries[++entry_count];
      memcpy(e->input, pending, sizeof pending);
      name_after(line, length, 11, e->output);
      pending[0] = 0;
    }
  }
}

// ---- DOS names of drive C onto the host

static char drive_c[4096];

static void host_path(const char* dos, char* out) {
  if (dos[0] != 0 && dos[1] == ':') dos += 2;
  size_t n = (size_t)sprintf(out, "%s", drive_c);
  for (; *dos; ++dos) out[n++] = *dos == '\\' ? '/' : *dos;
  while (n > 1 && out[n - 1] == '/') --n;
  out[n] = 0;
}

// The value after NAME= on a line of the environment listing.
static void listed_value(const char* listing, size_t size, const char* name, char* out) {
  const size_t length = strlen(name);
  out[0] = 0;
  for (size_t at = 0; at < size;) {
    const char* line = listing + at;
    const char* end = memchr(line, '\r', size - at);
    const size_t line_length = end ? (size_t)(end - line) : size - at;
    if (line_length > length && strncasecmp(line, name, length) == 0 && line[length] == '=') {
      memcpy(out, line + length + 1, line_length - length - 1);
      out[line_length - length - 1] = 0;
    }
    at += line_length + 2;
  }
}

int main(void) {
  extern char** environ;
  static char text[kFileRoom], back[kFileRoom];

  // The environment listing, through the scratch file as every listing of a run goes.
  size_t size = 0;
  for (char** variable = environ; *variable && size + 4096 < sizeof text; ++variable)
    size += (size_t)sprintf(text + size, "%s\r\n", *variable);
  size = through_scratch(text, size, back);
  char drives[4096], ra[512], program_dir[512];
  listed_value(back, size, "SKORVEL_DRIVES", drives);
  listed_value(back, size, "RA", ra);
  listed_value(back, size, "SKORVEL", program_dir);
  const char* c = strcasestr(drives, "C=");
  if (c == NULL || ra[0] == 0 || program_dir[0] == 0) {
    fprintf(stderr, "floor: set SKORVEL_DRIVES (with C=), RA and SKORVEL\n");
    return 1;
  }
  snprintf(drive_c, sizeof drive_c, "%.*s", (int)strcspn(c + 2, ";"), c + 2);

  char program_host[4096], path[8192];
  host_path(program_dir, program_host);
  snprintf(path, sizeof path, "%s/skorvel.CTL", program_host);
  size = read_file(AT_FDCWD, path, text, 0);
  read_control(text, size);

  host_path(ra, path);
  strcat(path, "/CONFIG.RA");
  size = read_file(AT_FDCWD, path, text, 0);
  if (size < 813) { errno = EINVAL; fail("read", path); }
  char text_dos[256], text_host[4096], dos_dir[256];
  memcpy(text_dos, text + 813, (unsigned char)text[812]);
  text_dos[(unsigned char)text[812]] = 0;
  host_path(text_dos, text_host);
  snprintf(dos_dir, sizeof dos_dir, "%s", text_dos);  // "C:\RA\TXT" as dir's header has it
  if (strlen(dos_dir) > 3 && dos_dir[strlen(dos_dir) - 1] == '\\') dos_dir[strlen(dos_dir) - 1] = 0;

  snprintf(path, sizeof path, "%s/SKORVEL.NUM", program_host);
  size = read_file(AT_FDCWD, path, text, 1);
  text[size] = 0;
  char* number = text;
  for (int i = 1; i <= kMaxEntries && *number; ++i) {
    entries[i].last = (int)strtol(number, &number, 10);
    number += strspn(number, " \r\n");
  }

  const int dir = open(text_host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail("open", text_host);
  read_directory(dir);
  snprintf(temporary, sizeof temporary, ".floor-%d.tmp", (int)getpid());

  static char report[1 << 15];
  size_t report_size = 0;
  for (int i = 1; i <= entry_count; ++i) {
    struct entry* e = &entries[i];
    size = dir_listing(dir, dos_dir, e->input, text);
    size = through_scratch(text, size, back);
    const int count = count_variants(back, size, e->input);
    if (count == 0) { fprintf(stderr, "floor: no variants of %s\n", e->input); return 1; }
    const int chosen = rotate && e->last >= 0 && e->last < count ? e->last + 1 : 1;
    e->last = chosen;

    char source[128], target[128];
    const char* kept;
    snprintf(source, sizeof source, "%s%d.ans", e->input, chosen);
    snprintf(target, sizeof target, "%s.ans", e->output);
    if ((kept = kept_name(source))) copy_file(dir, kept, target, 0);
    if (with_ascii) {
      snprintf(source, sizeof source, "%s%d.asc", e->input, chosen);
      snprintf(target, sizeof target, "%s.asc", e->output);
      kept = kept_name(source);
      if (kept == NULL || !copy_file(dir, kept, target, 1)) {
        if (kept) { if (unlinkat(dir, kept, 0) != 0) fail("delete", kept); forget_name(kept); }
        snprintf(source, sizeof source, "DEF%d.ASC", i);
        if ((kept = kept_name(source))) copy_file(dir, kept, target, 0);
      }
    }
    if (with_avatar) {
      snprintf(source, sizeof source, "%s%d.avt", e->input, chosen);
      snprintf(target, sizeof target, "%s.avt", e->output);
      if ((kept = kept_name(source))) copy_file(dir, kept, target, 0);
    }
    report_size += (size_t)snprintf(report + report_size, sizeof report - report_size,
                                    " Input file  : %s*.ANS\r\n Output file : %s.ANS\r\n\r\n Using file  : %s%d.ANS\r\n\r\n\r\n",
                                    e->input, e->output, e->input, chosen);
  }
  close(dir);

  size = 0;
  for (int i = 1; i <= entry_count; ++i) size += (size_t)sprintf(text + size, " %d \r\n", entries[i].last);
  char state[8192];
  snprintf(path, sizeof path, "%s/%s", program_host, temporary);
  snprintf(state, sizeof state, "%s/SKORVEL.NUM", program_host);
  write_new(AT_FDCWD, path, text, size, NULL);
  if (rename(path, state) != 0) fail("rename", state);

  if (write(STDOUT_FILENO, report, report_size) < 0) return 1;
  return 0;
}
