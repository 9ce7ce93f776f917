// The report of an unanticipated failure, and the key wait after it.
#pragma once

#include "dos/failure.h"

namespace skorvel {

/// CR LF, the message, a blank and the locator, CR LF; then, only when both
/// standard input and output are terminals, "Hit any key to return to system" and the wait.
void ReportFailure(const dos::Failure& failure);

}  // namespace skorvel
