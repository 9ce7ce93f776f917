// The unanticipated failure: a DOS error message that ends the run at once.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The messages of the failure table, as DOS and its BASIC runtime print them.
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kAccessError = "Path/File access error";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kBadFileName = "Bad file name";
inline constexpr std::string_view kInputPastEnd = "Input past end of file";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kDiskNotReady = "Disk not ready";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";
inline constexpr std::string_view kGeneralFailure = "General failure";  // DOS's word for any other trouble
inline constexpr std::string_view kTooManyFiles = "Too many files";
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kOutOfMemory = "Out of memory";

/// Thrown by every primitive that cannot do its job; caught once, in the
/// program's entry point, which reports it and ends the run.
struct Failure {
  std::string message;  // one of the texts above
  std::string place;    // the operation and, where there is one, the name it was given
};

[[noreturn]] void Fail(std::string_view message, std::string_view place);

/// The failure-table message for a host error number.
std::string_view MessageForErrno(int error);

}  // namespace dos
