// The node's lock taken on the control file's name as the environment gives it.
#include "site/node_turn.h"

#include <string>
#include <string_view>

#include "dos/environment_value.h"
#include "dos/host_path.h"
#include "site/environment_capture.h"
#include "text/console.h"
#include "text/text.h"

namespace skorvel {
namespace {
constexpr std::string_view kGoingOnBeside = " Another run of this node is still busy after 30 seconds: this run goes on beside it";
static_assert(kNodeWaitBound == std::chrono::seconds(30), "the line above names the bound");
constexpr std::string_view kNotOwnLockFile = " is not this user's own lock file: this run goes on without waiting for its node";
constexpr std::string_view kRootMakesNone = " Root makes no lock file in ";
constexpr std::string_view kOpenToOthers = ", which another account may write: this run goes on without waiting for its node";

// The line that says why the run has no turn, where it has none and could have had one.
std::string NoTurnLine(const dos::NodeLock& lock) {
  switch (lock.Why()) {
    case dos::NoTurn::kTimedOut:
      return std::string(kGoingOnBeside);
    case dos::NoTurn::kNotOwnFile:
      return " " + lock.LockFile() + std::string(kNotOwnLockFile);
    case dos::NoTurn::kOpenToOthers:
      return std::string(kRootMakesNone) + std::string(dos::HostDirectoryOf(lock.LockFile())) + std::string(kOpenToOthers);
    case dos::NoTurn::kNone:
      break;
  }
  return {};
}

}  // namespace

std::unique_ptr<dos::NodeLock> WaitForNodeTurn(const RunContext& context) {
  const std::string programDir = UpperCase(dos::EnvironmentValue(kProgramVariable).value_or(""));
  auto lock =
      std::make_unique<dos::NodeLock>(context.drives, InProgramDir(programDir, context.controlFileName), kNodeWaitBound);
  const std::string line = NoTurnLine(*lock);
  if (!line.empty()) {
    ShowLine(line);
    ShowLine();
  }
  return lock;
}

}  // namespace skorvel
