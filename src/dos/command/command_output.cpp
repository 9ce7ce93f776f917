// Output of the built-in commands, gathered in large blocks so that long listings cost few writes.
#include "dos/command/command_output.h"

#include <utility>

#include "dos/failure.h"
#include "dos/terminal.h"

namespace dos::command {
namespace {
constexpr std::size_t kBlock = 1 << 16;
constexpr std::size_t kFirstBlock = 1 << 12;
}

CommandOutput CommandOutput::ToFile(HostFile file) {
  CommandOutput output;
  output.sink_ = Sink::kFile;
  output.file_ = std::move(file);
  return output;
}

CommandOutput CommandOutput::Discarded() {
  CommandOutput output;
  output.sink_ = Sink::kNowhere;
  return output;
}

CommandOutput CommandOutput::InMemory() {
  CommandOutput output;
  output.sink_ = Sink::kMemory;
  return output;
}

std::string CommandOutput::TakeKept() {
  Flush();
  return std::move(memory_);
}

CommandOutput::~CommandOutput() {
  try {
    Flush();
  } catch (...) {
    // Already ending on another failure: the first one is the one reported.
  }
}

void CommandOutput::Text(std::string_view text) { Hold(text, {}); }

void CommandOutput::Line(std::string_view text) { Hold(text, "\r\n"); }

void CommandOutput::Hold(std::string_view text, std::string_view end) {
  if (sink_ == Sink::kNowhere) return;
  // A listing mostly fits in the first block: the held text grows once, not by doubling.
  if (pending_.capacity() < kFirstBlock) pending_.reserve(kFirstBlock);
  pending_.append(text).append(end);
  if (pending_.size() >= kBlock) Flush();
}

void CommandOutput::Flush() {
  if (pending_.empty()) return;
  // What is held goes whether the write goes through or fails, so that it is never written
  // twice; the room it took is kept for what comes next.
  struct Emptied {
    std::string& held;
    ~Emptied() { held.clear(); }
  } emptied{pending_};
  if (sink_ == Sink::kMemory) {
    memory_ += pending_;
  } else if (sink_ == Sink::kFile) {
    failed_ = true;  // until the write has gone through
    file_.Write(pending_);
    failed_ = false;
  } else if (sink_ == Sink::kStandardOutput) {
    WriteStandardOutput(pending_);
    FlushStandardOutput();
  }
}

void CommandOutput::Finish() {
  Flush();
  if (sink_ == Sink::kFile) {
    failed_ = true;
    file_.Close();
    failed_ = false;
  }
}

void CommandOutput::FailShort(FailureCode code, std::string_view place) {
  failed_ = true;
  Fail(code, place);
}

void CommandOutput::Abandon() {
  pending_.clear();
  try {
    file_.Close();
  } catch (const Failure&) {
    // The file goes anyway; the failure that abandoned it is the one reported.
  }
}

void ShowError(std::string_view message) {
  std::string text(message);
  text += "\r\n";
  WriteStandardError(text);
}

}  // namespace dos::command
