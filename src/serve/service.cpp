// One thread, one poll: the inotify descriptor, a signalfd, and the output pipe of each run.
#include "serve/service.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "dos/log_text.h"
#include "serve/dos_directory.h"
#include "serve/exchange_directory.h"
#include "serve/exchange_names.h"
#include "serve/service_texts.h"
#include "serve/outcome.h"
#include "serve/request.h"
#include "serve/run_process.h"

namespace skorvel::serve {
namespace {

using Clock = std::chrono::steady_clock;

// A report longer than this is cut: a run's report is a few kilobytes, and the service's memory
// must not grow with what a run prints.
constexpr std::size_t kMaxReport = 64 * 1024;
constexpr const char* kNoNumber = "????????";
// A node's requests are taken at most one a second: a flood of requests from the DOS side
// cannot rotate the screens, or write the log, as fast as the disk allows. A caller's request
// comes minutes after the one before, and never waits.
constexpr std::chrono::milliseconds kTakeInterval{1000};
// How long an empty request may stand before it is taken for one: DOS puts a file's bytes in
// when it closes it, and SKORVEL.COM waits 10 s for the answer.
constexpr std::chrono::seconds kEmptyPatience{5};

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Strips leading blanks only, so " #2 a " becomes "#2 a "; a tail of nothing but blanks becomes
// empty, which StartNext turns into no argument.
std::string Trimmed(const std::string& tail) {
  const std::size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? "" : tail.substr(first);
}

std::string NodeLabel(const std::string& node) { return node.empty() ? "no node" : "node " + node; }

// The one way a line reaches the log. Its parts come from outside (a tail, a directory, a
// report that carries a site name): each byte a terminal would act on is written escaped, so an
// event is one line, and `tail -f` shows it as it is.
void Log(const std::string& line) { std::cerr << Now() << " " << dos::LogText(line) << std::endl; }

struct Run {
  StartedRun started;
  Request request;
  std::string report;
  int outcome = -1;  // the file in memory the run writes its outcome record to
  bool outputEnded = false;
  bool reaped = false;
  Clock::time_point start = Clock::now();
};

class Service {
 public:
  explicit Service(const Settings& settings) : settings_(settings), exchange_(settings.exchangeDirectory) {}
  ~Service() {
    for (const int fd : {signals_, watch_})
      if (fd >= 0) close(fd);
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  int Serve() {
    if (!exchange_.Open()) return SetupFailure("cannot open", exchange_.OpenError());
    // Every request is taken by a rename and answered by a new file: without that right each
    // one would fail, and the DOS side would take it for a service that is not running.
    if (const int error = exchange_.WriteError(); error != 0) {
      Log("skorvel-serve: user " + std::to_string(geteuid()) + " (group " + std::to_string(getegid()) +
          ") cannot make and rename files in " + settings_.exchangeDirectory + ": " + std::strerror(error) +
          "; run the service as the BBS's user, or give this user write permission there");
      return 1;
    }
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGTERM, SIGINT, SIGCHLD}) sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    signals_ = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    watch_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The watch comes before the look at what is waiting, so that no request falls between.
    if (signals_ < 0 || watch_ < 0 ||
        inotify_add_watch(watch_, settings_.exchangeDirectory.c_str(),
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF) < 0)
      return SetupFailure("cannot watch", errno);
    const ExchangeDirectory::Leftovers leftovers = exchange_.RemoveLeftovers();
    for (const std::string& line : leftovers.lines) Log("skorvel-serve: " + line);
    // A service killed during a run left its answer marked taken, and that node's SKORVEL.COM
    // waits for the report: it gets what is known at once, and the request is not run again.
    const bool runLog = std::any_of(settings_.runEnvironment.begin(), settings_.runEnvironment.end(),
                                    [](const std::string& entry) { return entry.starts_with("SKORVEL_LOG="); });
    for (const auto& [node, number] : leftovers.unanswered) {
      const std::string line = "skorvel-serve: " + std::string(kRestartedDuringRun) +
                               std::string(runLog ? kRunLogSays : kNoRunLog);
      Log(NodeLabel(node) + ": " + line);
      SendAnswer(node, number, kAnsweredMark, "\r\n" + line + "\r\n");
    }
    MarkService("running as process " + std::to_string(getpid()) + " since " + Now());
    Log("skorvel-serve: answering the requests in " + settings_.exchangeDirectory + " with " + settings_.program);
    for (const std::string& node : exchange_.WaitingNodes()) Want(node);

    while (!stopping_ || !runs_.empty()) {
      if (!stopping_) TakeDueRequests();
      std::vector<pollfd> watched = {{signals_, POLLIN, 0}};
      if (!stopping_) watched.push_back({watch_, POLLIN, 0});
      for (const auto& [node, run] : runs_)
        if (!run.outputEnded) watched.push_back({run.started.output, POLLIN, 0});
      if (poll(watched.data(), watched.size(), stopping_ ? -1 : MillisecondsToNextTake()) < 0) {
        if (errno == EINTR) continue;
        return SetupFailure("cannot wait for requests in", errno);
      }
      ReadSignals();
      if (!stopping_) ReadEvents();
      ReadOutputs(watched);
      FinishEndedRuns();
    }
    // Kept, not removed: it tells SKORVEL.COM that it stands where a service looks, so that a
    // stopped service reads as one, not as SKORVEL.COM in the wrong directory.
    MarkService("stopped at " + Now() + "; requests wait here for the next start");
    Log("skorvel-serve: stopped");
    return exitStatus_;
  }

 private:
  int SetupFailure(const char* what, int error) {
    Log(std::string("skorvel-serve: ") + what + " " + settings_.exchangeDirectory + ": " + std::strerror(error));
    return 1;
  }

  void ReadSignals() {
    signalfd_siginfo info;
    while (read(signals_, &info, sizeof info) == sizeof info) {
      if (info.ssi_signo == SIGCHLD) continue;  // FinishEndedRuns reaps
      if (!stopping_) {
        Log("skorvel-serve: stopping" +
            (runs_.empty() ? std::string() : " when the " + std::to_string(runs_.size()) + " run(s) going on end"));
      }
      stopping_ = true;
    }
  }

  void ReadEvents() {
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(watch_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
          Log("skorvel-serve: " + settings_.exchangeDirectory + " was removed or moved: stopping");
          stopping_ = true;
          exitStatus_ = 1;
          return;
        }
        if (event->mask & IN_Q_OVERFLOW) {
          // Events were lost: look at what waits, as at the start.
          for (const std::string& node : exchange_.WaitingNodes()) Want(node);
          continue;
        }
        if (event->len == 0) continue;
        // A request file is taken once its writer closed it; anything else made at the name (a
        // directory, a link, a FIFO) is never closed after writing, and is cleared at once.
        if ((event->mask & IN_CREATE) && !(event->mask & IN_ISDIR) && exchange_.IsPlainFile(event->name)) continue;
        if (const std::optional<std::string> node = NodeOfRequest(event->name)) Want(*node);
      }
    }
  }

  // Reads at most one buffer per run in each pass, and only where poll reported something: the
  // read end is a blocking descriptor, so reading without that could hold up the other nodes. Runs
  // started by ReadEvents in this pass are not in watched yet and wait for the next poll.
  void ReadOutputs(const std::vector<pollfd>& watched) {
    for (auto& [node, run] : runs_) {
      if (run.outputEnded) continue;
      for (const pollfd& entry : watched) {
        if (entry.fd != run.started.output || entry.revents == 0) continue;
        char buffer[4096];
        const ssize_t got = read(run.started.output, buffer, sizeof buffer);
        if (got > 0) {
          // With 65000 bytes kept, room is 536 and the rest of the buffer is dropped; at 65536 it
          // is 0. Reading goes on all the same, or the run would block on a full pipe and not end.
          const std::size_t room = kMaxReport - std::min(kMaxReport, run.report.size());
          run.report.append(buffer, std::min(static_cast<std::size_t>(got), room));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          close(run.started.output);
          run.outputEnded = true;
        }
      }
    }
  }

  void FinishEndedRuns() {
    std::vector<std::string> ended;
    for (auto& [node, run] : runs_) {
      if (!run.reaped) {
        int status;
        run.reaped = waitpid(run.started.pid, &status, WNOHANG) == run.started.pid;
      }
      if (run.reaped && run.outputEnded) ended.push_back(node);
    }
    for (const std::string& node : ended) {
      const Run& run = runs_.at(node);
      const auto tenths = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - run.start).count() / 100;
      const std::string took = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
      // The log line first: whoever reads the answer finds the run in the log already.
      Log(NodeLabel(node) + " \"" + Trimmed(run.request.tail) + "\" in " + run.request.directory + ": " +
          OutcomeOf(ReadOutcomeFile(run.outcome, kMaxReport)) + " (" + took + " ms)");
      SendAnswer(node, run.request.number, kAnsweredMark, run.report);
      runs_.erase(node);
      Want(node);  // a request that came during the run
    }
  }

  // The node's request, where one waits, is taken once the node's run going on has ended and a
  // second has passed since the node's last take. A look at the name first: a wake-up a second
  // after every run for a request that never came would cost an idle service its CPU.
  void Want(const std::string& node) {
    if (runs_.count(node) == 0 && exchange_.IsWaiting(node)) due_.insert(node);
  }

  // Takes the request of each node whose turn has come.
  void TakeDueRequests() {
    const Clock::time_point now = Clock::now();
    for (auto node = due_.begin(); node != due_.end();) {
      const auto last = lastTake_.find(*node);
      if (last != lastTake_.end() && now < last->second + kTakeInterval) {
        ++node;
        continue;
      }
      const std::string taken = *node;
      node = due_.erase(node);
      lastTake_[taken] = now;
      StartNext(taken);
    }
  }

  // The poll's timeout: until the next node's turn, none while no node waits for one. Rounded
  // up, so that the poll never wakes before the turn and spins.
  int MillisecondsToNextTake() const {
    if (due_.empty()) return -1;
    const Clock::time_point now = Clock::now();
    Clock::time_point next = now + kTakeInterval;
    for (const std::string& node : due_) {
      const auto last = lastTake_.find(node);
      next = std::min(next, last == lastTake_.end() ? now : last->second + kTakeInterval);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, kTakeInterval.count()));
  }

  // Takes the node's waiting request, if any, and starts its run; a refused request is answered
  // at once, and the node's next one waits for its turn.
  void StartNext(const std::string& node) {
    const auto emptySince = emptySince_.find(node);
    const bool full = exchange_.IsFull();
    const bool patienceOver = emptySince != emptySince_.end() && Clock::now() - emptySince->second >= kEmptyPatience;
    const std::optional<ExchangeDirectory::Taken> taken = exchange_.Take(node, full || patienceOver);
    if (!taken) return;
    if (taken->empty) {
      // Its writer may not have closed it: its close brings an event, else it is taken later.
      emptySince_.emplace(node, Clock::now());
      Want(node);
      return;
    }
    emptySince_.erase(node);
    if (!taken->refusal.empty()) {
      // Nothing to answer: without a request there is no number the DOS side would take.
      Log(NodeLabel(node) + ": " + RefusalLine(taken->refusal));
      if (!taken->stuck) Want(node);
      return;
    }
    const ReadRequest read = ParseRequest(taken->bytes);
    const std::string number = read.request.number.empty() ? kNoNumber : read.request.number;
    if (!read.refusal.empty()) {
      Refuse(node, number, taken->bytes.empty() && full ? std::string(kDriveFull) : read.refusal);
      Want(node);
      return;
    }
    const std::optional<FoundDirectory> cwd = FindDosDirectory(settings_.drives, read.request.directory);
    if (!cwd) {
      // The DOS name only, the same whatever the host holds: the answer tells no host path, nor
      // whether one exists off the drive.
      Refuse(node, number,
             std::string(kNoSuchDirectoryBefore) + read.request.directory + std::string(kNoSuchDirectoryAfter));
      Want(node);
      return;
    }
    SendAnswer(node, number, kTakenMark, "");
    std::vector<std::string> args;
    // One argument: the run joins its arguments into the tail again, blanks inside kept.
    if (const std::string tail = Trimmed(read.request.tail); !tail.empty()) args.push_back(tail);
    Run run;
    run.outcome = MakeOutcomeFile();
    if (run.outcome < 0) run.started.error = errno;
    else run.started = StartRun(settings_.program, args, settings_.runEnvironment, cwd->Descriptor(), run.outcome);
    run.request = read.request;
    if (run.started.pid < 0) {
      if (run.outcome >= 0) close(run.outcome);
      Refuse(node, number, std::string(kCannotStartBefore) + settings_.program + ": " + std::strerror(run.started.error));
      Want(node);
      return;
    }
    runs_.emplace(node, std::move(run));
  }

  void Refuse(const std::string& node, const std::string& number, const std::string& why) {
    const std::string line = RefusalLine(why);
    Log(NodeLabel(node) + ": " + line);
    SendAnswer(node, number, kAnsweredMark, "\r\n" + line + "\r\n");
  }

  void MarkService(const std::string& state) {
    if (!exchange_.MarkWatched("skorvel-serve " + state + "\r\n"))
      Log("skorvel-serve: cannot write " + std::string(kServiceFileName) + " in " + settings_.exchangeDirectory + ": " +
          std::strerror(errno) + "; SKORVEL.COM will say that no service looks there");
  }

  // A failed write is only logged: the run is not repeated and the service goes on.
  void SendAnswer(const std::string& node, const std::string& number, char mark, const std::string& report) {
    if (!exchange_.Answer(node, number, mark, report))
      Log("skorvel-serve: cannot write " + AnswerName(node) + " in " + settings_.exchangeDirectory + ": " +
          std::strerror(errno));
  }

  const Settings& settings_;
  ExchangeDirectory exchange_;
  int signals_ = -1;
  int watch_ = -1;
  bool stopping_ = false;
  int exitStatus_ = 0;
  std::map<std::string, Run> runs_;  // the node's run going on
  std::set<std::string> due_;        // nodes whose request may wait, to be taken at their turn
  std::map<std::string, Clock::time_point> lastTake_;  // when each node's request was last taken
  std::map<std::string, Clock::time_point> emptySince_;  // when a node's request was first seen empty
};

}  // namespace

int Serve(const Settings& settings) { return Service(settings).Serve(); }

}  // namespace skorvel::serve
