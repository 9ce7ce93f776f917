// A request as SKORVEL.COM writes it, read as outside input: only a tail and a directory are taken.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skorvel::serve {

inline constexpr std::size_t kMaxRequestSize = 512;
inline constexpr std::size_t kMaxTailSize = 126;  // DOS keeps a command tail in 127 bytes, CR included
inline constexpr std::size_t kNumberSize = 8;     // the request number's digits

/// Three lines, each ending in CR LF: the request number (8 digits, which the answer carries
/// back), the DOS working directory, the command tail as DOS gave it.
struct Request {
  std::string number;
  std::string directory;
  std::string tail;
};

struct ReadRequest {
  Request request;      // the number is kept where it could be read, also when refused
  std::string refusal;  // why it is refused (service_texts.h); empty when it may run
};

/// Checks the bytes of a request file; nothing in them can choose more than the tail and the
/// DOS directory, and the directory still has to be found on a drive.
ReadRequest ParseRequest(std::string_view bytes);

}  // namespace skorvel::serve
