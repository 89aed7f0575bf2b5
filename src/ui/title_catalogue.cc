/*
 * Builds the title list from a disc on worker threads. LoadTitleCatalogue connects the library and
 * reads each playable title of 60 s or more into a TitleRead. It turns each title into a RipJob
 * sized and named from values read once from the window, then inserts the row through SendCall on
 * the window's queue, so rows, settings and catalogue are only touched there. LoadTitleRow does
 * the same for one title without the length filter. CatalogueLoader gives each Start a ticket, so
 * builds reach the shared library one at a time in Start order.
 */
#include "ui/title_catalogue.h"

#include <cmath>
#include <cstdio>

#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "jobs/output_naming.h"
#include "jobs/timecode.h"
#include "dvd/dvd_reader_library.h"
#include "dvd/movie_title.h"
#include "platform/message_queue.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {
namespace {

// What the build needs from the window, read once on the window's thread.
struct WindowValues {
  std::string outputFolder;
  std::string profileExt;
  // Both rates stay 0 when there is no current profile, so every estimated size then comes out 0.
  int audioKbps = 0;
  int videoKbps = 0;
};

// The parsed value is truncated toward zero, so a text of 128.9 gives 128.
int KbpsOf(const std::string& text) { return static_cast<int>(std::trunc(platform::ParseDouble(text))); }

WindowValues ReadWindowValues(const CatalogueWindow& w) {
  WindowValues v;
  // The settings and catalogue belong to the window's thread, so they are read inside the call
  // sent to its queue.
  w.queue->SendCall([&] {
    v.outputFolder = w.settings->outputFolder;
    if (const AVOutputProfile* p = w.catalogue->CurrentProfile()) {
      v.profileExt = p->ext;
      v.audioKbps = KbpsOf(p->audioBitrate.value);
      v.videoKbps = KbpsOf(p->videoBitrate.value);
    }
  });
  return v;
}

// One title as read from the library, before it becomes a row.
struct TitleRead {
  int number = 0;
  int chapters = 0;
  unsigned aspect = 0;
  std::shared_ptr<DvdTitleEntry> entry;
};

// Must run after PlayMovie(n). The aspect, picture size, angles and streams are read from the
// library's current state, not by title number.
TitleRead ReadTitle(const DvdReaderLibrary& lib, int n, double length, const std::string& folder) {
  TitleRead t;
  t.number = n;
  t.chapters = lib.GetChapterNumber(n);
  t.aspect = lib.GetAspect();
  auto e = std::make_shared<DvdTitleEntry>();
  // The entry's index is zero-based while n is one-based.
  e->titleIndex = n - 1;
  e->discFolder = folder;
  e->duration = length;
  e->aspectRatio = AspectRatioValue(t.aspect);
  lib.GetPictureSize(&e->pictureWidth, &e->pictureHeight);

  int current = 1, count = 1;
  // Both values start at 1 in case the library leaves them unset. At most angles 1..9 are listed,
  // so a count of 12 lists nine.
  lib.GetAngles(&current, &count);
  for (int a = 1; a <= count && a <= 9; ++a) e->angleNumbers.push_back(static_cast<unsigned>(a));
  e->selectedAngle = current;

  lib.GetAudioTracks();
  lib.GetSubtitles();
  // Audio slots 0..7 and subtitle slots 0..31 are probed, and only present streams are kept with
  // their slot numbers. Audio in slots 0 and 2 gives numbers {0, 2}.
  for (int i = 0; i < 8; ++i) {
    if (!lib.HasAudioStream(i)) continue;
    e->audioStreamNumbers.push_back(static_cast<unsigned>(i));
    e->audioNames.push_back(lib.AudioStreamName(i));
  }
  for (int i = 0; i < 32; ++i) {
    if (!lib.HasSubtitleStream(i)) continue;
    e->subtitleStreamNumbers.push_back(static_cast<unsigned>(i));
    e->subtitleNames.push_back(lib.SubtitleStreamName(i));
  }
  e->movieTitle = DiscMovieTitle(folder, n);
  t.entry = std::move(e);
  return t;
}

// Every job starts unchecked, untrimmed over 0..length and "Ready". Checking the main movie
// happens later, on the window's thread.
std::unique_ptr<RipJob> MakeJob(const TitleRead& t, const WindowValues& v) {
  auto job = std::make_unique<RipJob>();
  const double length = t.entry->duration;
  job->title = t.entry;
  job->chapterIndex = -1;
  job->fullStart = job->trimmedStart = 0.0;
  job->fullEnd = job->trimmedEnd = length;
  job->titleIndex = t.number - 1;
  job->trimmed = 0;
  job->status = "Ready";
  job->checked = 0;
  // Multiplying kbps by seconds and by 0.125 gives kilobytes, and dividing by 1024 gives MB. For
  // 128 + 1000 kbps over 3600 s: 1128 × 3600 × 0.125 / 1024 ≈ 495.7.
  job->estimatedMB = (v.audioKbps + v.videoKbps) * length * 0.125 / 1024;
  NameRowOutputs(*job, v.outputFolder, v.profileExt);
  return job;
}

}  // namespace

// Every code other than 0 and 3 shares the fallback text. AspectRatioValue maps the same two codes
// to width over height, and any other code to 1.0.
const char* AspectLabel(unsigned code) {
  if (code == 0) return "4:3";
  if (code == 3) return "16:9";
  return "unknow aspect";
}

float AspectRatioValue(unsigned code) {
  if (code == 0) return 1.33333f;
  if (code == 3) return 1.77778f;
  return 1.0f;
}

namespace {

// Adds the title's row with its label and cells, on the window's thread;
// returns the row's index.
int InsertTitleRow(SourceRows& rows, std::unique_ptr<RipJob> job, const TitleRead& t, int n) {
  // snprintf cuts anything past 96 bytes. %.2d pads the number to two digits, so title 5 with 12
  // chapters and code 3 gives "Title05(12Chapters) 16:9".
  char label[96];
  std::snprintf(label, sizeof label, "Title%.2d(%dChapters) %s", n, t.chapters, AspectLabel(t.aspect));
  // The reference is taken before the unique_ptr moves into the row; the job stays where it is on
  // the heap, so the cells below read it through the row.
  const RipJob& j = *job;
  const int row = rows.Insert(std::move(job), label);
  rows.Row(row)->chapters = t.chapters;
  rows.Row(row)->aspectCode = t.aspect;
  rows.SetSubItem(row, 0, FormatClock(j.fullEnd - j.fullStart));
  rows.SetSubItem(row, 1, FormatClockRange(j.trimmedStart, j.trimmedEnd));
  rows.SetSubItem(row, 2, FileNamePart(j.destination));
  rows.SetSubItem(row, 3, j.status);
  return row;
}

}  // namespace

bool LoadTitleCatalogue(const std::string& folder, const CatalogueWindow& w, const DvdReaderLibrary& lib) {
  w.queue->Send(UM_LOADING_OPEN, 0, 0);
  w.queue->SendCall([&] {
    w.rows->DeleteAll();
    *w.sourceFolder = folder;
  });
  // The candidate is the checked main-movie row. It starts at row 0 with 0 chapters, which the
  // list's first row becomes once DeleteAll has emptied it.
  int candidateRow = 0;
  int candidateChapters = 0;
  // Read once before the loop, so every row is named and sized with the same folder, extension and
  // bit rates.
  const WindowValues values = ReadWindowValues(w);

  // Any disc still connected is dropped first, as the library holds one disc at a time.
  lib.DisconnectDVD();
  const bool opened = lib.ConnectDVD(folder);
  if (!opened) {
    Log(kLogError, "Open DVD %s failed\n", folder.c_str());
  } else {
    const int count = lib.GetTitleNumber();
    for (int n = 1; n <= count; ++n) {
      if (!lib.PlayMovie(n)) continue;
      const double length = lib.GetTitleInfo(n - 1);
      // The negated test also skips a NaN length, besides every title under 60 s.
      if (!(length >= 60.0)) continue;
      TitleRead t = ReadTitle(lib, n, length, folder);
      std::unique_ptr<RipJob> job = MakeJob(t, values);
      w.queue->SendCall([&] {
        SourceRows& rows = *w.rows;
        const int row = InsertTitleRow(rows, std::move(job), t, n);
        // Only strictly more chapters replace the candidate, so ties keep the earlier title:
        // titles with 5, 12 and 12 chapters leave the second one checked. While the candidate has
        // 0 chapters, any title replaces it.
        if (t.chapters > candidateChapters || candidateChapters == 0) {
          rows.SetChecked(candidateRow, false);
          rows.Select(row);
          rows.SetChecked(row, true);
          candidateRow = row;
          candidateChapters = t.chapters;
        }
        rows.Refresh(row);
      });
    }
    lib.DisconnectDVD();
  }
  // These last two steps run even when the disc failed to open, so the UM_LOADING_OPEN state is
  // closed on both paths.
  w.queue->SendCall([&] { w.rows->RedrawAll(); });
  w.queue->Send(UM_LOADING_CLOSE, 0, 0);
  return opened;
}

// Unlike the full build, this does not clear the list, set the source folder, or check or select
// any row.
bool LoadTitleRow(const std::string& folder, int n, const CatalogueWindow& w, const DvdReaderLibrary& lib) {
  const WindowValues values = ReadWindowValues(w);
  lib.DisconnectDVD();
  if (!lib.ConnectDVD(folder)) {
    Log(kLogError, "Open DVD %s failed\n", folder.c_str());
    return false;
  }
  TitleRead t;
  // A number out of range, or a title that cannot be played, gets an entry holding only its index,
  // folder and movie title.
  if (n >= 1 && n <= lib.GetTitleNumber() && lib.PlayMovie(n)) {
    t = ReadTitle(lib, n, lib.GetTitleInfo(n - 1), folder);
  } else {
    t.number = n;
    t.entry = std::make_shared<DvdTitleEntry>();
    t.entry->titleIndex = n - 1;
    t.entry->discFolder = folder;
    t.entry->movieTitle = DiscMovieTitle(folder, n);
  }
  // The library is released before the job is built, since MakeJob needs only the read values.
  lib.DisconnectDVD();
  std::unique_ptr<RipJob> job = MakeJob(t, values);
  w.queue->SendCall([&] {
    SourceRows& rows = *w.rows;
    rows.Refresh(InsertTitleRow(rows, std::move(job), t, n));
  });
  return true;
}

CatalogueLoader::CatalogueLoader(CatalogueWindow window, const DvdReaderLibrary& library)
    : window_(window), library_(library) {}

// Every worker is joined after the wait, so no thread outlives the members it uses.
CatalogueLoader::~CatalogueLoader() {
  WaitIdle();
  for (auto& t : workers_) t.join();
}

void CatalogueLoader::Start(const std::string& folder) {
  // Raised before the thread exists, so Busy is true from Start's return until the worker's last
  // step.
  ++running_;
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(turnMutex_);
    // Tickets are handed out under the mutex in call order. Three quick Starts get tickets 0, 1
    // and 2 and build in that order.
    ticket = nextTicket_++;
  }
  workers_.emplace_back([this, folder, ticket] {
    // Folders get their trailing "/"; a device node or an image file is
    // opened as it is.
    const std::string source = platform::IsFolder(folder) ? platform::WithTrailingSlash(folder) : folder;
    {
      std::unique_lock<std::mutex> lock(turnMutex_);
      // Blocks until every earlier build has advanced serving_ past this ticket.
      turnChanged_.wait(lock, [&] { return serving_ == ticket; });
    }
    // Each build overwrites this in turn, so once all builds end it holds the result of the one
    // started last.
    lastOpened_ = LoadTitleCatalogue(source, window_, library_);
    {
      std::lock_guard<std::mutex> lock(turnMutex_);
      // Passing the turn under the same mutex the waiters check keeps a notify from being missed.
      ++serving_;
    }
    turnChanged_.notify_all();
    --running_;
  });
}

void CatalogueLoader::WaitIdle() const {
  while (Busy()) platform::PumpingSleep(10);
}

}  // namespace tarn
