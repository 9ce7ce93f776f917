// Not yet written: nothing runs.
#include "site/command_interpreter.h"

namespace skorvel {

void RunCommand(std::string_view) {}

}  // namespace skorvel
