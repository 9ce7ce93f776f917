// The directory where SKORVEL.COM leaves requests and reads answers, as skorvel-serve works on it.
#pragma once

#include <cstddef>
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
  /// 0 when this process may make, rename and remove files in the directory; else the host
  /// error (EACCES, EROFS).
  int WriteError() const;

  struct Leftovers {
    std::vector<std::string> lines;  // for each name that held something else than a plain file
    struct Unanswered {
      std::string node;
      std::string number;
    };
    std::vector<Unanswered> unanswered;  // answers that still say a run goes on, left in place
  };
  /// Removes every answer and every file skorvel-serve left on the way to one: answers that
  /// nobody will read, requests taken by a service that ended before it answered them. An
  /// answer still marked taken (kTakenMark: a service killed during the run) is left for the
  /// caller to replace, since its SKORVEL.COM waits. Something else than a plain file at one
  /// of these names is cleared as Clear says, with a line.
  Leftovers RemoveLeftovers() const;

  /// True when the drive that holds the directory has no room left for a file.
  bool IsFull() const;

  /// True when a plain file stands at the name (not through a link).
  bool IsPlainFile(const std::string& name) const;

  /// True when something stands at the node's request name.
  bool IsWaiting(const std::string& node) const;

  /// The nodes whose request is waiting now, in name order.
  std::vector<std::string> WaitingNodes() const;

  struct Taken {
    std::string bytes;    // at most one byte more than a request may hold
    std::string refusal;  // why nothing was read: what stood there and how it was cleared; else empty
    bool stuck = false;   // with a refusal: it could not be taken and stays; its next event tries again
    bool empty = false;   // an empty request left where it is: its writer may not have closed it yet
  };
  /// Takes the node's request: renames it out of the way, so that the node's next request is a
  /// new file, reads at most one byte more than a request may hold, and deletes it. Nothing when
  /// no request of the node is waiting. An empty request file is left where it is (`empty`)
  /// unless `takeEmpty`: DOS puts a file's bytes in when it closes it. Anything but a plain file
  /// there (a directory made with MD, a link, a FIFO) is not read but cleared, and said so in
  /// `refusal`: the node's next request is taken as ever.
  std::optional<Taken> Take(const std::string& node, bool takeEmpty) const;

  /// Replaces the node's answer, whole in one step: the request number, `mark`, CR LF, `report`.
  /// False (errno set) when it could not be written.
  bool Answer(const std::string& node, const std::string& number, char mark, const std::string& report) const;

  /// Replaces the service's own file (kServiceFileName) with `text`, whole in one step. False
  /// (errno set) when it could not be written.
  bool MarkWatched(const std::string& text) const;

 private:
  std::vector<std::string> Names() const;  // every name in the directory, in byte order
  /// Removes what stands at `name`, whatever it is: a file or link removed, an empty directory
  /// too, a full one renamed aside under a name of its own (NAME.aside-INODE, a name the
  /// service never takes or removes, for the sysop to look at). Says what it did.
  std::string Clear(const std::string& name) const;
  // Writes `bytes` to `work`, then renames it over `name`.
  bool Replace(const std::string& name, const std::string& work, const std::string& bytes) const;
  /// renameat of `from` to `to` in the directory; where a directory (or anything rename cannot
  /// replace) stands at `to`, it is cleared and the rename tried once more. False with errno set.
  bool RenameOver(const std::string& from, const std::string& to) const;
  std::string ReadHead(const std::string& name, std::size_t size) const;  // at most `size` bytes of a file

  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace skorvel::serve
