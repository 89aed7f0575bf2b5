/*
 * Turns the movie title dialog's text into a title fit for file names. Refused text gives "".
 * Otherwise the text goes through CleanMovieTitle, control bytes are replaced, the spaces around
 * it are trimmed and it is cut by bytes. Accept stores that result as the dialog's title, or shows
 * the refusal.
 */
#include "ui/movie_editor/movie_title_dlg.h"

#include "dvd/movie_title.h"

namespace tarn {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Cuts to at most `max` bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string MovieTitleFromInput(const std::string& text) {
  // Checked on the raw text, before CleanMovieTitle would turn these characters into "_".
  if (text.find_first_of("\\?") != std::string::npos) return "";
  std::string title = CleanMovieTitle(text);
  for (char& c : title) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '_';
  }
  // Trimmed before the cut so leading spaces don't use up the byte limit, and again after it
  // because the cut can leave a trailing space.
  return Trimmed(CutUtf8(Trimmed(title), kMovieTitleMaxBytes));
}

bool CMovieTitleDlg::Accept(const std::string& text) {
  std::string title = MovieTitleFromInput(text);
  if (title.empty()) {
    prompt_.Tell(kInvalidMovieTitle, kMovieTitleCaption);
    return false;
  }
  title_ = std::move(title);
  return true;
}

}  // namespace tarn
