// Host error numbers mapped onto the DOS failure table.
#include "dos/failure.h"

#include <cerrno>

namespace dos {

void Fail(std::string_view message, std::string_view place) {
  throw Failure{std::string(message), std::string(place)};
}

std::string_view MessageForErrno(int error) {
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
    default: return kGeneralFailure;
  }
}

}  // namespace dos
