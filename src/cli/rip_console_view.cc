/*
 * The ripper batch drives this console view: progress and questions go to stderr, and each
 * finished job becomes a JobOutcome kept in order, also printed as one stdout line when
 * printLines_ is set. A log observer stores the last error-level text from any thread under a
 * mutex. The encode's OpenProgress clears that text and JobFinished takes it, so a failure reason
 * comes only from that job's log. Every full-line print first calls EndBarLine, so no text lands
 * after an unfinished bar.
 */
#include "cli/rip_console_view.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/log.h"
#include "convert/job_range.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"

namespace tarn::cli {
namespace {

// SetProgress fills percent * 30 / 100 cells, so 50% shows 15 '#' and 15 '.'.
constexpr int kBarWidth = 30;

// Gives -1 when the size cannot be had; the error_code form keeps a missing file from throwing.
int64_t FileBytes(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Keeps the last '/', so folder + name needs no separator: "out/a.mp4" gives "out/", and a bare
// name gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The side files a finished output may carry: the console formats'
// thumbnail, the HTML page of FLV and SWF outputs with its player.
std::vector<std::string> SideFilesOf(const std::string& output) {
  std::vector<std::string> files;
  const std::string folder = FolderOf(output);
  if (const std::string thm = ThumbnailPath(output); Exists(thm)) files.push_back(thm);
  // The player files are listed only when the HTML page exists.
  if (const std::string html = HtmlPagePath(folder, output); Exists(html)) {
    files.push_back(html);
    for (const char* player : {kFlvPlayerFile, kSwfPlayerFile})
      if (Exists(folder + player)) files.push_back(folder + player);
  }
  return files;
}

}  // namespace

bool JobOutcome::Incomplete() const { return completed && RangeIncomplete(missingSeconds); }

ConsoleRipperView::ConsoleRipperView(bool answerYes, bool printLines)
    : answerYes_(answerYes), printLines_(printLines), terminal_(::isatty(STDERR_FILENO) == 1) {
  // Runs on whichever thread logs, hence the lock; trailing CR and LF are stripped so the text
  // fits a one-line Failed report.
  logHandle_ = AddLogObserver([this](int level, const std::string& text) {
    if (level != kLogError) return;
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::lock_guard<std::mutex> lock(errorMutex_);
    lastError_ = line;
  });
}

ConsoleRipperView::~ConsoleRipperView() { RemoveLogObserver(logHandle_); }

std::string ConsoleRipperView::TakeLastError() {
  std::lock_guard<std::mutex> lock(errorMutex_);
  std::string text;
  text.swap(lastError_);
  return text;
}

void ConsoleRipperView::EndBarLine() {
  if (barShown_) std::fputc('\n', stderr);
  barShown_ = false;
}

int ConsoleRipperView::Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons buttons) {
  EndBarLine();
  const int length = static_cast<int>(text.size());
  if (buttons == PromptButtons::kOk) {
    std::fprintf(stderr, "%.*s\n", length, text.data());
    return kPromptOk;
  }
  // Any question beyond an OK-only notice is answered yes only with --yes, and the answer is
  // echoed after the text.
  std::fprintf(stderr, "%.*s %s\n", length, text.data(), answerYes_ ? "yes (--yes)" : "no (give --yes to go on)");
  return answerYes_ ? kPromptYes : kPromptNo;
}

void ConsoleRipperView::OpenProgress(const std::string& caption) {
  EndBarLine();
  progressOpen_ = true;
  // Only a caption starting with "Converting " marks the encode. JobFinished then knows the title
  // was played, and error text left from earlier steps is dropped.
  if (caption.rfind("Converting ", 0) == 0) {
    converting_ = true;
    TakeLastError();
  }
  std::fprintf(stderr, "%s\n", caption.c_str());
}

void ConsoleRipperView::CloseProgress() {
  EndBarLine();
  progressOpen_ = false;
}

void ConsoleRipperView::SetProgress(int percent, const std::string& statusLine) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // Without a terminal a carriage return cannot redraw, so each update is its own line.
  if (!terminal_) {
    std::fprintf(stderr, "progress %d%% %s\n", percent, statusLine.c_str());
    return;
  }
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%% %s", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kBarWidth - filled), '.').c_str(), percent, statusLine.c_str());
  std::fflush(stderr);
  barShown_ = true;
}

void ConsoleRipperView::SetRemuxProgress(int percent) {
  if (terminal_) {
    std::fprintf(stderr, "\rRemuxing output file, Please wait! %3d%%", percent);
    std::fflush(stderr);
    barShown_ = true;
  }
}

void ConsoleRipperView::JobFinished(int, const RipJob& job, bool completed) {
  EndBarLine();
  JobOutcome o;
  o.title = job.titleIndex + 1;
  o.completed = completed;
  o.output = job.destination;
  o.bytes = FileBytes(job.destination);
  // Taken on success too, so this job's logged errors never become the next job's reason.
  const std::string lastError = TakeLastError();
  // Reasons are chosen in this order: a user stop, a title whose encode never began, the job's own
  // reason, the last logged error, and finally a generic text.
  if (completed) {
    o.sideFiles = SideFilesOf(job.destination);
  } else if (userStopped_ || Conversion().userStopped) {
    o.reason = "stopped by the user";
  } else if (!converting_) {
    o.reason = "title " + std::to_string(o.title) + " could not be played from the disc";
  } else if (!job.failureReason.empty()) {
    o.reason = job.failureReason;
  } else if (!lastError.empty()) {
    o.reason = lastError;
  } else {
    o.reason = "the conversion produced no usable output";
  }
  if (completed) o.missingSeconds = job.missingSeconds;
  converting_ = false;
  if (printLines_) {
    if (o.Incomplete())
      std::printf("Incomplete %s (%.1f s of the title could not be read from the disc)\n", o.output.c_str(),
                  o.missingSeconds);
    else if (completed) std::printf("Completed %s\n", o.output.c_str());
    else std::printf("Failed %d %s\n", o.title, o.reason.c_str());
    std::fflush(stdout);
  }
  outcomes_.push_back(std::move(o));
}

}  // namespace tarn::cli
