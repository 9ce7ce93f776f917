// An open host descriptor with one owner, closed when the owner goes: no path leaves it open.
#pragma once

#include <unistd.h>

#include <utility>

namespace dos {

/// Holds `fd` (-1 for none) and closes it at the end of its life; moved, the new holder owns it.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&&) = delete;
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int Get() const { return fd_; }
  /// Closes it now, for a writer that must know the close's own error: 0, or -1 with errno set.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

}  // namespace dos
