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

#include "serve/dos_directory.h"
#include "serve/exchange_directory.h"
#include "serve/exchange_names.h"
#include "serve/messages.h"
#include "serve/outcome.h"
#include "serve/request.h"
#include "serve/run_process.h"

namespace skorvel::serve {
namespace {

using Clock = std::chrono::steady_clock;

// A report longer than this is cut: a run's report is a few kilobytes, and the service's memory
// must not grow with what a run prints.
constexpr std::size_t kMaxReport = 64 * 1024;
constexpr char kTaken = '-';     // the answer while the run goes on
constexpr char kAnswered = '+';  // the answer with the report
constexpr const char* kNoNumber = "????????";

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string Trimmed(const std::string& tail) {
  const std::size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? "" : tail.substr(first);
}

std::string NodeLabel(const std::string& node) { return node.empty() ? "no node" : "node " + node; }

void Log(const std::string& line) { std::cerr << Now() << " " << line << std::endl; }

struct Run {
  StartedRun started;
  Request request;
  std::string report;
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
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF) < 0)
      return SetupFailure("cannot watch", errno);
    exchange_.RemoveLeftovers();
    Log("skorvel-serve: answering the requests in " + settings_.exchangeDirectory + " with " + settings_.program);
    for (const std::string& node : exchange_.WaitingNodes()) StartNext(node);

    while (!stopping_ || !runs_.empty()) {
      std::vector<pollfd> watched = {{signals_, POLLIN, 0}};
      if (!stopping_) watched.push_back({watch_, POLLIN, 0});
      for (const auto& [node, run] : runs_)
        if (!run.outputEnded) watched.push_back({run.started.output, POLLIN, 0});
      if (poll(watched.data(), watched.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return SetupFailure("cannot wait for requests in", errno);
      }
      ReadSignals();
      if (!stopping_) ReadEvents();
      ReadOutputs(watched);
      FinishEndedRuns();
    }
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
          for (const std::string& node : exchange_.WaitingNodes())
            if (runs_.count(node) == 0) StartNext(node);
          continue;
        }
        if (event->len == 0) continue;
        const std::optional<std::string> node = NodeOfRequest(event->name);
        if (node && runs_.count(*node) == 0) StartNext(*node);
      }
    }
  }

  void ReadOutputs(const std::vector<pollfd>& watched) {
    for (auto& [node, run] : runs_) {
      if (run.outputEnded) continue;
      for (const pollfd& entry : watched) {
        if (entry.fd != run.started.output || entry.revents == 0) continue;
        char buffer[4096];
        const ssize_t got = read(run.started.output, buffer, sizeof buffer);
        if (got > 0) {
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
          OutcomeOf(run.report) + " (" + took + " ms)");
      SendAnswer(node, run.request.number, kAnswered, run.report);
      runs_.erase(node);
      if (!stopping_) StartNext(node);
    }
  }

  // Takes the node's waiting request, if any, and starts its run; refused requests are answered
  // at once, and the next waiting one is taken.
  void StartNext(const std::string& node) {
    while (const std::optional<std::string> bytes = exchange_.Take(node)) {
      const ReadRequest read = ParseRequest(*bytes);
      const std::string number = read.request.number.empty() ? kNoNumber : read.request.number;
      if (!read.refusal.empty()) {
        Refuse(node, number, read.refusal);
        continue;
      }
      const std::optional<FoundDirectory> cwd = FindDosDirectory(settings_.drives, read.request.directory);
      if (!cwd) {
        Refuse(node, number,
               std::string(kNoSuchDirectoryBefore) + read.request.directory + std::string(kNoSuchDirectoryAfter));
        continue;
      }
      SendAnswer(node, number, kTaken, "");
      std::vector<std::string> args;
      // One argument: the run joins its arguments into the tail again, blanks inside kept.
      if (const std::string tail = Trimmed(read.request.tail); !tail.empty()) args.push_back(tail);
      Run run;
      run.started = StartRun(settings_.program, args, settings_.runEnvironment, cwd->Descriptor());
      run.request = read.request;
      if (run.started.pid < 0) {
        Refuse(node, number, std::string(kCannotStartBefore) + settings_.program + ": " + std::strerror(run.started.error));
        continue;
      }
      runs_.emplace(node, std::move(run));
      return;
    }
  }

  void Refuse(const std::string& node, const std::string& number, const std::string& why) {
    const std::string line = RefusalLine(why);
    Log(NodeLabel(node) + ": " + line);
    SendAnswer(node, number, kAnswered, "\r\n" + line + "\r\n");
  }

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
};

}  // namespace

int Serve(const Settings& settings) { return Service(settings).Serve(); }

}  // namespace skorvel::serve
