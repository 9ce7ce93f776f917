// The unanticipated failure: a code of the failure table that ends the run at once.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// The failure table: every way a primitive can fail. Callers that must tell two failures
/// apart compare these codes; the text a sysop reads comes from MessageOf.
enum FailureCode : unsigned char {
  kPathNotFound,
  kFileNotFound,
  kAccessError,
  kPermissionDenied,
  kBadFileName,
  kInputPastEnd,
  kDiskFull,
  kDiskNotReady,
  kDeviceIoError,
  kGeneralFailure,  // any other trouble
  kTooManyFiles,
  kIllegalFunctionCall,
  kOutOfMemory,
};

/// The message of a code, as the failure report and the interpreter show it.
std::string_view MessageOf(FailureCode code);

/// The place a failure names: the operation and the name, "OPEN FOR INPUT C:\RA\CONFIG.RA".
std::string PlaceOf(std::string_view operation, std::string_view name);

/// Thrown by every primitive that cannot do its job; caught once, in the
/// program's entry point, which reports it and ends the run.
struct Failure {
  FailureCode code = kGeneralFailure;
  std::string place;  // the operation and, where there is one, the name it was given
};

[[noreturn]] void Fail(FailureCode code, std::string_view place);

/// The failure-table code for a host error number.
FailureCode CodeForErrno(int error);

}  // namespace dos
