// skorvel-serve: answers SKORVEL.COM, run by a node's batch file inside a DOS emulator, on the host.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "dos/log_text.h"
#include "dos/process_rights.h"
#include "run/program_options.h"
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
  // Started as root, the BBS's rights come first: before an option is read or a line written,
  // the service takes on the owner and group of SKORVEL's directory, and works as them from
  // then on, its runs too. Finding that directory reads names only.
  const skorvel::serve::Variables variables{std::getenv("SKORVEL_DRIVES"), std::getenv("RA"), std::getenv("SKORVEL"),
                                             std::getenv("TZ"), std::getenv("SKORVEL_LOG")};
  const skorvel::serve::SettingsOrError read = skorvel::serve::ReadSettings(variables, SkorvelBesideThisProgram());
  if (read.error.empty()) {
    const dos::BbsRights rights = dos::TakeOnOwnerOf(read.settings.exchangeDirectory, variables.skorvel);
    if (rights.kind == dos::BbsRights::Kind::kRefused) {
      std::cerr << "skorvel-serve: " << dos::LogText(rights.line) << "\n";
      return 1;
    }
  }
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
  if (!read.error.empty()) {
    std::cerr << "skorvel-serve: " << dos::LogText(read.error) << "\n";
    return 1;
  }
  // Root still: root owns SKORVEL's directory. Every run would then be root's on files that
  // other accounts may write; the service will not be that.
  if (geteuid() == 0) {
    std::cerr << "skorvel-serve: started as root, and root owns " << dos::LogText(variables.skorvel) << " ("
              << dos::LogText(read.settings.exchangeDirectory)
              << "): chown the BBS to its user (chown -R bbs:bbs on its drive) or start the service as that user; "
                 "nothing was served\n";
    return 1;
  }
  return skorvel::serve::Serve(read.settings);
}
