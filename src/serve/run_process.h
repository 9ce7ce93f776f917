// One skorvel run as a child process: no shell, a fixed environment, its output into a pipe.
#pragma once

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
/// none blocked.
StartedRun StartRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, int cwd);

}  // namespace skorvel::serve
