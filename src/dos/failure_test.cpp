// Host error numbers onto the messages of the failure table.
#include "dos/failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dos {
namespace {

// Checks the two ways a failure gets its code: from a host error number, compared through its
// message, and from a direct call of Fail, caught again here. ESTALE and ENOTCONN have no case of
// their own and stand for the numbers that fall through to the general code.
TEST(Failure, HostErrorsMapOntoTheTable) {
  struct Case {
    int error;
    const char* message;
  };
  const Case cases[] = {
      {ENOENT, "File not found"},       {ENOTDIR, "Path not found"},       {ELOOP, "Path not found"},
      {EACCES, "Path/File access error"}, {EPERM, "Path/File access error"}, {EISDIR, "Path/File access error"},
      {EROFS, "Permission denied"}, {ETXTBSY, "Permission denied"},   {EBUSY, "Permission denied"},
      {ENAMETOOLONG, "Bad file name"},  {ENOSPC, "Disk full"},             {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},             {ENOMEM, "Out of memory"},         {EMFILE, "Too many files"},
      {ENXIO, "Disk not ready"},        {ENOMEDIUM, "Disk not ready"},     {EIO, "Device I/O error"},
      {ESTALE, "General failure"},      {ENOTCONN, "General failure"},
  };
  // The left side is a string view, so the texts are compared and not their addresses.
  for (const Case& c : cases) EXPECT_EQ(MessageOf(CodeForErrno(c.error)), c.message) << c.error;
}

TEST(Failure, FailThrowsTheCodeAndThePlace) {
  try {
    Fail(kFileNotFound, "OPEN FOR INPUT x3.LAX");
    // Reached only if Fail returned; without it such a test would pass unnoticed.
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kFileNotFound);
    EXPECT_EQ(MessageOf(failure.code), "File not found");
    // The place arrives word for word, with nothing added to it.
    EXPECT_EQ(failure.place, "OPEN FOR INPUT x3.LAX");
  }
}

}  // namespace
}  // namespace dos
