// Faults injected into the real program's system calls with strace, for the faults no file mode can make.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/site_fixture.h"

namespace skorvel::testing {

/// True when strace can be run here; otherwise the test is skipped, or failed in CI, as
/// NeededTool says, and the caller returns.
bool NeedStrace();

/// A wrapper for SiteFixture::RunUnder that runs the program under strace with `options`
/// (such as "--inject=getdents64:error=EIO:when=2" and "-P", a host path), writing its trace
/// to `trace` (none by default), and with LeakSanitizer off, since it cannot run under ptrace.
std::vector<std::string> StraceWrapper(const std::vector<std::string>& options, const std::string& trace = "/dev/null");

/// One system call of a run as strace showed it.
struct RecordedCall {
  std::string name;       // such as "openat"
  int ordinal = 0;        // 1 for the first call of that name in the run: the N of --inject=NAME:...:when=N
  std::string arguments;  // as strace prints them, each descriptor with its path: 3</tmp/x/X.LAX>
  std::string result;     // what follows " = "
};

/// The calls of the system calls `names` that `run` makes, in order: it runs one program under
/// the strace wrapper it is handed (as SiteFixture::RunUnder and RunCommandLineUnder take it).
std::vector<RecordedCall> RecordCalls(const std::vector<std::string>& names,
                                      const std::function<void(const std::vector<std::string>& wrapper)>& run);

/// The calls of the system calls `names` that one run of build/skorvel on the site makes, in order;
/// strace started through `as` (such as UnprivilegedWrapper's setpriv), none by default.
std::vector<RecordedCall> RecordCalls(const SiteFixture& site, const std::vector<std::string>& names,
                                      const std::vector<std::string>& args = {}, const std::string& cwd = "SKORVEL",
                                      const std::vector<std::string>& as = {});

/// The host path of the descriptor at the start of `text`, as strace -y shows it ("3</tmp/x/X.LAX>"),
/// or empty.
std::string DescriptorPath(const std::string& text);

/// The ordinal of the first call named `name` on the host file `path` (canonical, as strace
/// shows it): an open whose result is a descriptor of that file, or a call whose first argument
/// is one. 0 when there is none.
int OrdinalOn(const std::vector<RecordedCall>& calls, const std::string& name, const std::string& path);

}  // namespace skorvel::testing
