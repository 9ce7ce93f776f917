// A real 80x25 terminal: a program run in tmux, its screen read with capture-pane.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/site_fixture.h"

namespace skorvel::testing {

class TmuxScreen {
 public:
  /// Starts `program args` in a new 80x25 pane, with exactly `env` and working directory `cwd`.
  TmuxScreen(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);
  ~TmuxScreen();
  TmuxScreen(const TmuxScreen&) = delete;
  TmuxScreen& operator=(const TmuxScreen&) = delete;

  /// The 25 rows as shown, trailing blanks removed.
  std::vector<std::string> Rows() const;
  /// Row 1 to 25, trailing blanks removed.
  std::string Row(int row) const { return Rows().at(static_cast<std::size_t>(row - 1)); }
  /// The cursor as 1-based row and column.
  std::pair<int, int> Cursor() const;
  bool Exited() const;
  /// The program's exit status once it has exited, else -1.
  int ExitStatus() const;
  /// Waits up to a few seconds for the program to end; false when it is still running.
  bool WaitForExit(int milliseconds = 10000) const;
  /// Waits until some row holds `text`.
  bool WaitForText(const std::string& text, int milliseconds = 10000) const;
  void SendKeys(const std::string& keys) const;

 private:
  std::string Tmux(const std::string& arguments) const;
  std::string socket_;
  std::string statusFile_;
};

/// SiteFixture::Run in a real terminal: build/skorvel with `args` and the site's env, in `cwd` below its root.
TmuxScreen RunInTerminal(const SiteFixture& site, const std::vector<std::string>& args = {},
                         const std::string& cwd = "SKORVEL");

}  // namespace skorvel::testing
