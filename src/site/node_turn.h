// A run's turn at its node: it waits for another run of the same node to end first.
#pragma once

#include <chrono>
#include <memory>

#include "dos/node_lock.h"
#include "run/run_context.h"

namespace skorvel {

/// The longest a run waits for another run of its node; a run takes well under a second,
/// so one that holds its node longer is stuck (killed runs hold nothing).
inline constexpr std::chrono::seconds kNodeWaitBound{30};

/// Takes the lock of the node that the command line named, before the run writes its first
/// file: the node's control file in the SKORVEL directory that the environment names (the
/// one the environment listing will show). Where the bound runs out, or the lock file there
/// is none the run may take, a line says so and the run goes on without its turn. The run
/// holds its node while the lock lives.
std::unique_ptr<dos::NodeLock> WaitForNodeTurn(const RunContext& context);

}  // namespace skorvel
