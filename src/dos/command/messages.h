// What the built-in commands show: every message and label of set, cd, dir, attrib, copy and
// the interpreter, in one table. A message that ends in " - " is followed by the name it is about.
#pragma once

#include <string_view>

namespace dos::command::messages {

// The interpreter, and any command that checks its switches and names.
inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kInvalidSwitch = "Invalid switch - ";
inline constexpr std::string_view kTooManyParameters = "Too many parameters - ";
inline constexpr std::string_view kRequiredParameter = "Required parameter missing";
inline constexpr std::string_view kFileCreationError = "File creation error";
inline constexpr std::string_view kFileNotFoundNamed = "File not found - ";

// set and cd.
inline constexpr std::string_view kSyntaxError = "Syntax error";
inline constexpr std::string_view kInvalidDirectory = "Invalid directory";

// dir.
inline constexpr std::string_view kVolumeLine = " Volume in drive ";
inline constexpr std::string_view kNoLabel = " has no label";
inline constexpr std::string_view kDirectoryLine = " Directory of ";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kDirectoryMark = " <DIR>        ";  // columns 13 to 26
inline constexpr std::string_view kFilesCounted = " file(s) ";
inline constexpr std::string_view kBytes = " bytes";
inline constexpr std::string_view kBytesFree = " bytes free";

// copy.
inline constexpr std::string_view kCopied = "        1 file(s) copied";
inline constexpr std::string_view kNotCopied = "        0 file(s) copied";
inline constexpr std::string_view kOntoItself = "File cannot be copied onto itself";
inline constexpr std::string_view kInsufficientSpace = "Insufficient disk space";
inline constexpr std::string_view kAccessDenied = "Access denied";

// The operations that the place of a command's failure names.
inline constexpr std::string_view kDirOperation = "DIR";
inline constexpr std::string_view kAttribOperation = "ATTRIB";
inline constexpr std::string_view kChdirOperation = "CHDIR";
inline constexpr std::string_view kCopyOperation = "COPY";
inline constexpr std::string_view kOpenForOutput = "OPEN FOR OUTPUT";

}  // namespace dos::command::messages
