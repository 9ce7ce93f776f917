// Not yet written: no entries.
#include "site/control_file_reader.h"

namespace skorvel {

void ReadControlFile(RunContext& context) { context.entryCount = 0; }

}  // namespace skorvel
