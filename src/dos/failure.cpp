// The failure table's messages, and host error numbers mapped onto its codes.
#include "dos/failure.h"

#include <cerrno>

namespace dos {

// The views point at string literals, so they stay valid for the whole run and may be kept by a
// caller.
std::string_view MessageOf(FailureCode code) {
  switch (code) {
    case kPathNotFound: return "Path not found";
    case kFileNotFound: return "File not found";
    case kAccessError: return "Path/File access error";
    case kPermissionDenied: return "Permission denied";
    case kBadFileName: return "Bad file name";
    case kInputPastEnd: return "Input past end of file";
    case kDiskFull: return "Disk full";
    case kDiskNotReady: return "Disk not ready";
    case kDeviceIoError: return "Device I/O error";
    case kGeneralFailure: return "General failure";
    case kTooManyFiles: return "Too many files";
    case kIllegalFunctionCall: return "Illegal function call";
    case kOutOfMemory: return "Out of memory";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new code lacks a message.
  return "General failure";
}

// The place is copied into the thrown object because callers such as RunExternalInterpreter pass a
// local string that unwinding destroys.
void Fail(FailureCode code, std::string_view place) { throw Failure{code, std::string(place)}; }

// Takes the number as an argument and does not read errno, so a caller can save it before later
// calls overwrite it.
FailureCode CodeForErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return kAccessError;
    case EROFS:  // a write-protected disk
    case ETXTBSY:
    case EBUSY:
    case EAGAIN: return kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENOMEM: return kOutOfMemory;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDiskNotReady;
    case EIO:
    case EREMOTEIO: return kDeviceIoError;
    // Any number not listed lands here, 0 included, so call this only after a real failure.
    default: return kGeneralFailure;
  }
}

std::string PlaceOf(std::string_view operation, std::string_view name) {
  std::string place;
  // One allocation: each of a run's copies takes three places (bench/file-work.sh counts them).
  place.reserve(operation.size() + 1 + name.size());
  // The space is added even when the name is empty: "OPEN" with "A" gives "OPEN A", with "" it
  // gives "OPEN ".
  place.append(operation).append(1, ' ').append(name);
  return place;
}

}  // namespace dos
