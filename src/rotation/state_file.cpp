// Not yet written.
#include "rotation/state_file.h"

namespace skorvel {

void LoadStateFile(RunContext&) {}
void SaveStateFile(const RunContext&) {}

}  // namespace skorvel
