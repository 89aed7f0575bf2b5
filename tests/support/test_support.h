#pragma once
// Small helpers shared by the tests: a scratch folder that is removed
// afterwards, file helpers, and a capture of the log records.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/user_prompt.h"

namespace tarn::test {

// A fresh folder under the build tree's tmp/, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder, ending in "/".
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// A user prompt that keeps every text it was asked to show and answers
// `answer` (OK for notices).
class RecordingPrompt : public UserPrompt {
 public:
  explicit RecordingPrompt(int answer = kPromptOk) : answer_(answer) {}
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons buttons) override {
    shown.emplace_back(text);
    return buttons == PromptButtons::kOk ? kPromptOk : answer_;
  }
  std::vector<std::string> shown;

 private:
  int answer_;
};

void WriteFile(const std::string& path, const std::string& bytes);
bool FileExistsForTest(const std::string& path);
std::string ReadFile(const std::string& path);

// `s` in single quotes for a shell command line.
std::string Quote(const std::string& s);

// What a shell command printed and its exit status (-1 when it did not exit).
struct RunResult {
  int status = -1;
  std::string out, err;
};
// Runs `command` with sh, stdin from /dev/null, and collects its output.
RunResult Shell(const std::string& command);

// Starts the desktop program `program` (a path) on Qt's offscreen
// platform with `home` as its settings folder and the dummy sound driver;
// the child's id, or -1.
int StartDesktopProgram(const std::string& program, const std::string& home, const std::vector<std::string>& args);
// Waits for a child: its exit status, 128 + N when signal N ended it, -1
// when it cannot be waited for.
int WaitExit(int pid);

// The build's program folder (data files and component libraries), ending in "/".
std::string ProgramDir();
std::string SourceDir();

// A copy of the authored disc "short" from `discs` (the folder of the
// authored discs) under `into`, returned as its path,
// whose last program chain (title 2's) claims more cells than its table
// holds: its cells would run past the end of the chain table into the
// bytes that follow it in VTS_01_0.IFO and .BUP. Empty when the copy fails.
std::string ShortWithChainPastItsTable(const TempDir& into, const std::string& discs);

// A copy of "short" under `into` whose VOB holds 1 MiB of zeros from
// `fraction` of its size on (inside title 1), as a disc with an unreadable
// stretch reads, and what the zeros can cost of title 1 (`titleSeconds`
// long): from where they begin, inside a VOBU whose first pictures may still
// decode (at least from the first VOBU inside them, at most from the last
// one before them), to `resume`, the start of the first VOBU after them or
// the title's end. Seconds of the title; disc empty when the copy fails.
struct ZeroedCopy {
  std::string disc;
  double least = 0.0, most = 0.0, resume = 0.0;
};
ZeroedCopy ShortWithZeros(const TempDir& into, const std::string& discs, double fraction, double titleSeconds);

// Collects every log record made while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::pair<int, std::string>> records() const;
  bool Contains(const std::string& text) const;

 private:
  int handle_;
  mutable std::mutex mutex_;
  std::vector<std::pair<int, std::string>> records_;
};

}  // namespace tarn::test
