// The directory where SKORVEL.COM leaves requests and reads answers, as skorvel-serve works on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skorvel::serve {

class ExchangeDirectory {
 public:
  /// Opens the host directory; Open() is false when that failed (errno kept in OpenError()).
  explicit ExchangeDirectory(const std::string& hostDirectory);
  ~ExchangeDirectory();
  ExchangeDirectory(const ExchangeDirectory&) = delete;
  ExchangeDirectory& operator=(const ExchangeDirectory&) = delete;

  bool Open() const { return fd_ >= 0; }
  int OpenError() const { return openError_; }

  /// Removes every answer and every file skorvel-serve left on the way to one: answers that
  /// nobody will read, requests taken by a service that ended before it answered them.
  void RemoveLeftovers() const;

  /// The nodes whose request is waiting now, in name order.
  std::vector<std::string> WaitingNodes() const;

  /// Takes the node's request: renames it out of the way, so that the node's next request is a
  /// new file, reads at most one byte more than a request may hold, and deletes it. Nothing when
  /// no request of the node is waiting. A file that is not a plain file gives one NUL byte, which
  /// is no text.
  std::optional<std::string> Take(const std::string& node) const;

  /// Replaces the node's answer, whole in one step: the request number, `mark`, CR LF, `report`.
  /// False (errno set) when it could not be written.
  bool Answer(const std::string& node, const std::string& number, char mark, const std::string& report) const;

 private:
  std::vector<std::string> Names() const;  // every name in the directory, in byte order

  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace skorvel::serve
