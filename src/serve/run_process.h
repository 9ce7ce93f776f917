// One skorvel run as a child process: no shell, a fixed environment, its output into a pipe.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace skorvel::serve {

struct StartedRun {
  pid_t pid = -1;
  int output = -1;  // the read end of the pipe that takes the run's standard output and error
  int error = 0;    // the host error when it could not be started (pid -1)
};

/// Starts `program` with `args` after its name and exactly `environment` ("NAME=value"), in the
/// directory open at `cwd` (fchdir in the child: no path is looked up again), standard input
/// from /dev/null (so a failure report never waits for a key), every signal at its default and
/// none blocked. The descriptor `outcome` is the run's descriptor kOutcomeDescriptor, which
/// dos::kRunOutcomeVariable names in its environment: the run writes its record there.
StartedRun StartRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, int cwd, int outcome);

/// The run's descriptor for its outcome record: the first after the console's.
inline constexpr int kOutcomeDescriptor = 3;

/// A file in memory for one run's outcome record, or -1 with errno set.
int MakeOutcomeFile();

/// The record the run wrote to `outcome`, at most `limit` bytes; closes it.
std::string ReadOutcomeFile(int outcome, std::size_t limit);

}  // namespace skorvel::serve
