// strace run quietly, or with its trace of a run read back call by call.
#include "support/injection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/needed_tool.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {
constexpr const char* kStrace = "/usr/bin/strace";
}

bool NeedStrace() { return !NeededTool(kStrace, "strace").empty(); }

std::vector<std::string> StraceWrapper(const std::vector<std::string>& options, const std::string& trace) {
  // -E sets the variable for the traced program only, not for strace itself.
  std::vector<std::string> wrapper = {kStrace, "-qq", "-o", trace, "-E", "ASAN_OPTIONS=detect_leaks=0"};
  wrapper.insert(wrapper.end(), options.begin(), options.end());
  // Ends strace's own options, so what the caller appends is taken as the program and its
  // arguments.
  wrapper.push_back("--");
  return wrapper;
}

std::vector<RecordedCall> RecordCalls(const SiteFixture& site, const std::vector<std::string>& names,
                                      const std::vector<std::string>& args, const std::string& cwd,
                                      const std::vector<std::string>& as) {
  // The order matters: `as` starts strace, and strace starts the program, so strace itself already
  // runs as the other user.
  return RecordCalls(names, [&](const std::vector<std::string>& wrapper) {
    std::vector<std::string> all = as;
    all.insert(all.end(), wrapper.begin(), wrapper.end());
    site.RunUnder(all, args, cwd);
  });
}

std::vector<RecordedCall> RecordCalls(const std::vector<std::string>& names,
                                      const std::function<void(const std::vector<std::string>& wrapper)>& run) {
  std::string trace = "/tmp/skorvel-trace-XXXXXX";
  const int fd = mkstemp(trace.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  // strace may be started as another user (RecordCalls of a site `as` one): it writes the file too.
  fchmod(fd, 0666);
  close(fd);
  std::string set = "trace=";
  // A set that still ends in '=' has no name yet and takes no comma: open and read give
  // "trace=open,read".
  for (const std::string& name : names) set += (set.back() == '=' ? "" : ",") + name;
  // -y prints the path after each descriptor, which DescriptorPath and OrdinalOn rely on. The
  // trace is read as soon as `run` returns, so `run` must wait for the program's end.
  run(StraceWrapper({"-y", "-e", set}, trace));
  const std::optional<std::string> text = ReadHostFile(trace);
  unlink(trace.c_str());

  std::vector<RecordedCall> calls;
  std::map<std::string, int> seen;
  std::istringstream lines(text.value_or(""));
  // "name(arguments)", blanks that align the results, "= result"; signals and the exit
  // ("--- ...", "+++ ...") are no calls.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find('(');
    // Searching from the end passes over the same text inside an argument: in write(3, "a = b", 5)
    // = 5 it finds the last one.
    const std::size_t equals = line.rfind(" = ");  // no result holds one
    if (open == std::string::npos || line.starts_with("---") || line.starts_with("+++") || equals == std::string::npos)
      continue;
    // Searching back from the result skips the blanks before it and any parenthesis after it, as
    // in "= -1 ENOENT (No such file or directory)", and takes the one that closes the call, not
    // one inside an argument.
    const std::size_t close = line.rfind(')', equals);
    if (close == std::string::npos || close < open) continue;
    RecordedCall call{line.substr(0, open), 0, line.substr(open + 1, close - open - 1), line.substr(equals + 3)};
    // Each name counts on its own from 1, also for failed calls, since strace's when=N counts per
    // system call.
    call.ordinal = ++seen[call.name];
    calls.push_back(std::move(call));
  }
  return calls;
}

std::string DescriptorPath(const std::string& text) {
  // Takes the first bracketed part, so for a call's arguments it is the path of the first
  // descriptor shown.
  const std::size_t open = text.find('<'), close = text.find('>');
  return open != std::string::npos && close != std::string::npos && open < close ? text.substr(open + 1, close - open - 1)
                                                                                  : std::string();
}

int OrdinalOn(const std::vector<RecordedCall>& calls, const std::string& name, const std::string& path) {
  for (const RecordedCall& call : calls) {
    if (call.name != name) continue;
    const bool opens = name == "open" || name == "openat";
    // An open has its new descriptor only in the result; its arguments may show the directory's
    // instead. A failed open shows no descriptor there and so does not match a path.
    if (DescriptorPath(opens ? call.result : call.arguments) == path) return call.ordinal;
  }
  return 0;
}

}  // namespace skorvel::testing
