// Every line skorvel-serve answers or logs in place of a run: one place to read them all.
#pragma once

#include <string>
#include <string_view>

namespace skorvel::serve {

// The reasons for a refusal are bare clauses, with no program name and no closing words, because
// RefusalLine puts both around them.
inline constexpr std::string_view kEmptyRequest = "the request is empty";
inline constexpr std::string_view kRequestTooLong = "the request is over 512 bytes";
inline constexpr std::string_view kTailTooLong = "the command tail is over 126 characters, longer than DOS gives";
inline constexpr std::string_view kNotText = "the request holds bytes that are not text";
inline constexpr std::string_view kNotThreeLines =
    "the request is not a number, a directory and a command tail, each on its line";
inline constexpr std::string_view kSecondCommand =
    "the command tail holds a second command or a redirection (| < > or a line end)";
// The DOS name from the request goes between these two, so their inner blanks matter: "the working
// directory C:\X is no directory on ...".
inline constexpr std::string_view kNoSuchDirectoryBefore = "the working directory ";
inline constexpr std::string_view kNoSuchDirectoryAfter = " is no directory on the drives of SKORVEL_DRIVES";
inline constexpr std::string_view kCannotStartBefore = "cannot start ";
inline constexpr std::string_view kNothingRun = "; nothing was run";
// Takes the place of the parser's own reason when the request has no bytes and the drive is full.
inline constexpr std::string_view kDriveFull =
    "the request is empty: the drive of SKORVEL's directory is full, so DOS could not write it";
// Not passed through RefusalLine: a run had begun, so "nothing was run" would be false. One of the
// next two endings follows, chosen by whether the runs' environment has a SKORVEL_LOG entry.
inline constexpr std::string_view kRestartedDuringRun =
    "skorvel-serve was restarted while this request's run went on, and did not run it again";
inline constexpr std::string_view kRunLogSays = "; its line in SKORVEL_LOG says what the run installed";
inline constexpr std::string_view kNoRunLog = "; whether it changed the screens is not known (SKORVEL_LOG would say)";

/// The line that answers a request skorvel-serve refuses: "skorvel-serve: WHY; nothing was run".
std::string RefusalLine(std::string_view why);

}  // namespace skorvel::serve
