// attrib: not yet written.
#include "dos/command/commands.h"

namespace dos::command {

void RunAttrib(const CommandLine&, CommandOutput& output) { output.Line("Bad command or file name"); }

}  // namespace dos::command
