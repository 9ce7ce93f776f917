// The report of an unanticipated failure, and the key wait after it.
#pragma once

#include <string>
#include <string_view>

#include "dos/failure.h"

namespace skorvel {

/// The report's line: "Disk full in module SKORVEL at COPY C:\RA\TXT\LOGO2.ans C:\RA\TXT\WELCOME2.ans".
std::string FailureLine(const dos::Failure& failure);

/// CR LF, `causeLine` and CR LF when there is one, the message, a blank and the locator, CR
/// LF; then, only when both standard input and output are terminals, "Hit any key to return
/// to system" and the wait.
void ReportFailure(const dos::Failure& failure, std::string_view causeLine = {});

}  // namespace skorvel
