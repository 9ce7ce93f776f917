// skorvel-serve: answers SKORVEL.COM, run by a node's batch file inside a DOS emulator, on the host.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "serve/service.h"
#include "serve/settings.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: skorvel-serve [--help]\n"
    "\n"
    "Answers SKORVEL.COM, which a node's batch file runs inside a DOS emulator\n"
    "(SKORVEL #2, SKORVEL /V, SKORVEL): for each request it leaves in the SKORVEL\n"
    "directory, one run of the skorvel beside this program, in the working directory\n"
    "of the DOS side, and the run's report back to the DOS console. Runs of one\n"
    "node one after the other, different nodes side by side. Stays in the\n"
    "foreground; SIGTERM lets the runs going on end, then it exits. One line per\n"
    "request on the standard error.\n"
    "\n"
    "Environment (the same as a run's; every run gets exactly these):\n"
    "  SKORVEL_DRIVES  drive letters on host directories: 'C=/srv/bbs/drive_c'\n"
    "  RA              the BBS directory: 'C:\\RA'\n"
    "  SKORVEL         SKORVEL's directory, a full DOS name: 'C:\\SKORVEL'; put\n"
    "                  SKORVEL.COM there, its requests and answers are kept there\n"
    "  TZ              the time zone, when set\n"
    "\n"
    "As a systemd unit: put the variables into /etc/default/skorvel-serve, then\n"
    "  systemctl enable --now skorvel-serve\n"
    "In the foreground, from the script that starts the emulator:\n"
    "  SKORVEL_DRIVES='C=/srv/bbs/drive_c' RA='C:\\RA' SKORVEL='C:\\SKORVEL' skorvel-serve &\n"
    "\n"
    "See man skorvel-serve.\n";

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
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kHelp;
    return 0;
  }
  if (argc != 1) {
    std::cerr << "skorvel-serve: takes no arguments but --help; the variables say what to serve\n";
    return 2;
  }
  const skorvel::serve::SettingsOrError read =
      skorvel::serve::ReadSettings(std::getenv("SKORVEL_DRIVES"), std::getenv("RA"), std::getenv("SKORVEL"),
                                   std::getenv("TZ"), SkorvelBesideThisProgram());
  if (!read.error.empty()) {
    std::cerr << "skorvel-serve: " << read.error << "\n";
    return 1;
  }
  return skorvel::serve::Serve(read.settings);
}
