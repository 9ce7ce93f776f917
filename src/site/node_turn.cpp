// The node's lock taken on the control file's name as the environment gives it.
#include "site/node_turn.h"

#include <string>
#include <string_view>

#include "dos/environment_value.h"
#include "run/console.h"
#include "run/text.h"
#include "site/environment_capture.h"

namespace skorvel {
namespace {
constexpr std::string_view kGoingOnBeside = " Another run of this node is still busy after 30 seconds: this run goes on beside it";
static_assert(kNodeWaitBound == std::chrono::seconds(30), "the line above names the bound");
}  // namespace

std::unique_ptr<dos::NodeLock> WaitForNodeTurn(const RunContext& context) {
  const std::string programDir = UpperCase(dos::EnvironmentValue(kProgramVariable).value_or(""));
  auto lock = std::make_unique<dos::NodeLock>(InProgramDir(programDir, context.controlFileName), kNodeWaitBound);
  if (lock->TimedOut()) {
    ShowLine(kGoingOnBeside);
    ShowLine();
  }
  return lock;
}

}  // namespace skorvel
