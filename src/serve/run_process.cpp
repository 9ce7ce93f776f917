// posix_spawn: a run starts without a copy of the service's memory, and with nothing of its state.
#include "serve/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

namespace skorvel::serve {
namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

StartedRun StartRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, int cwd) {
  StartedRun started;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    started.error = errno;
    return started;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addfchdir_np(&actions, cwd);

  // The service blocks the signals it reads through its signalfd; a run gets them back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::vector<char*> argPointers = Pointers(argv);
  const std::vector<char*> envPointers = Pointers(environment);
  const int result = posix_spawn(&started.pid, program.c_str(), &actions, &attributes, argPointers.data(),
                                 envPointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (result != 0) {
    close(pipeEnds[0]);
    started.pid = -1;
    started.error = result;
    return started;
  }
  started.output = pipeEnds[0];
  return started;
}

}  // namespace skorvel::serve
