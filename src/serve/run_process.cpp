// posix_spawn: a run starts without a copy of the service's memory, and with nothing of its state.
#include "serve/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "dos/run_outcome.h"

namespace skorvel::serve {
namespace {

// The pointers borrow the characters of `texts`, so that vector must outlive the result and stay
// unchanged. The closing null is how posix_spawn finds the end of a list; empty `texts` give the
// null alone.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

StartedRun StartRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, int cwd, int outcome) {
  StartedRun started;
  int pipeEnds[2];
  // Close-on-exec keeps both ends out of other runs: a copy of the write end held there would
  // delay the end of file on this run's output.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    started.error = errno;
    return started;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 stay open across the exec. The pipe is copied before descriptor 3 is
  // replaced, since its write end may itself be 3.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outcome, kOutcomeDescriptor);
  posix_spawn_file_actions_addfchdir_np(&actions, cwd);

  // The service blocks the signals it reads through its signalfd; a run gets them back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  // An ignored signal stays ignored across an exec, and the service ignores SIGPIPE; the full set
  // puts it back to its default too.
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::vector<char*> argPointers = Pointers(argv);
  std::vector<std::string> runEnvironment = environment;
  runEnvironment.push_back(std::string(dos::kRunOutcomeVariable) + "=" + std::to_string(kOutcomeDescriptor));
  const std::vector<char*> envPointers = Pointers(runEnvironment);
  // The result is the error number itself, not -1 with errno set.
  const int result = posix_spawn(&started.pid, program.c_str(), &actions, &attributes, argPointers.data(),
                                 envPointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The service's own write end must go, or reading the output would never reach its end.
  close(pipeEnds[1]);
  if (result != 0) {
    close(pipeEnds[0]);
    started.pid = -1;
    started.error = result;
    return started;
  }
  // The caller now owns the read end; `cwd` and `outcome` remain its own to close as well.
  started.output = pipeEnds[0];
  return started;
}

int MakeOutcomeFile() { return memfd_create("skorvel-outcome", MFD_CLOEXEC); }

std::string ReadOutcomeFile(int outcome, std::size_t limit) {
  std::string record(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    // The run's descriptor shares its file offset with `outcome`, so a plain read would start
    // where the run stopped writing; pread counts from 0. With a 120-byte record and a limit of
    // 65536, the first call gives 120, the next 0, and the text is cut to 120.
    const ssize_t read = pread(outcome, record.data() + got, limit - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  close(outcome);
  record.resize(got);
  return record;
}

}  // namespace skorvel::serve
