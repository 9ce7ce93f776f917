// skorvel-serve: answers SKORVEL.COM, run by a node's batch file inside a DOS emulator, on the host.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "driver/program_options.h"
#include "serve/service.h"
#include "serve/settings.h"

namespace {

// The skorvel of the same build or installation: a request cannot choose the program.
std::string SkorvelBesideThisProgram() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return "skorvel";
  std::string self(path, static_cast<std::size_t>(size));
  return self.substr(0, self.rfind('/') + 1) + "skorvel";
}

}  // namespace

int main(int argc, char** argv) {
  const skorvel::ProgramOptions options = skorvel::ReadProgramOptions(argc, argv);
  if (options.request != skorvel::OptionRequest::kRun) {
    skorvel::AnswerRequest(skorvel::Program::kSkorvelServe, options, SKORVEL_VERSION);
    return options.request == skorvel::OptionRequest::kUnknown ? 2 : 0;
  }
  // A service started by systemd or a script: a word it does not take is a mistake to say at
  // once, with the status that tells a start script so.
  if (argc > options.firstOperand) {
    std::cerr << "skorvel-serve: takes no arguments but its options; the variables say what to serve\n"
                 "Try 'skorvel-serve --help' for more information.\n";
    return 2;
  }
  const skorvel::serve::Variables variables{std::getenv("SKORVEL_DRIVES"), std::getenv("RA"), std::getenv("SKORVEL"),
                                             std::getenv("TZ"), std::getenv("SKORVEL_LOG")};
  const skorvel::serve::SettingsOrError read = skorvel::serve::ReadSettings(variables, SkorvelBesideThisProgram());
  if (!read.error.empty()) {
    std::cerr << "skorvel-serve: " << read.error << "\n";
    return 1;
  }
  return skorvel::serve::Serve(read.settings);
}
