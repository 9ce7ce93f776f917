// Faults injected into the real program's system calls with strace, for the faults no file mode can make.
#pragma once

#include <string>
#include <vector>

namespace skorvel::testing {

/// True when strace can be run here.
bool StraceAvailable();

/// A wrapper for SiteFixture::RunUnder that runs the program under strace with `options`
/// (such as "--inject=getdents64:error=EIO:when=2" and "-P", a host path), printing no
/// trace, and with LeakSanitizer off, since it cannot run under ptrace.
std::vector<std::string> StraceWrapper(const std::vector<std::string>& options);

}  // namespace skorvel::testing
