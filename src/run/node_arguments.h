// The banner, the version screen, the usage screen and the node's file names.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace skorvel {

/// The message of a command line that names no node, which ends the run.
inline constexpr std::string_view kCommandLineError = "Command line error";

/// Shows the banner, then answers "/V" or a command line without a node
/// character by ending the run, or sets node mode, NodeSuffix and the names of
/// the control, state and scratch files. `commandTail` arrives upper-cased.
void ReadCommandLine(RunContext& context, std::string_view commandTail);

/// The node part of ReadCommandLine, which shows nothing: sets node mode, NodeSuffix and the
/// three file names from the command tail; false for a tail that names no node.
bool SetNodeFiles(RunContext& context, std::string_view commandTail);

}  // namespace skorvel
