#pragma once
// The movie title dialog ("Movie Title"): the user renames a title's movie
// title, which names the title's output files. The text is refused when
// empty (or only spaces) or when it holds "\" or "?"; otherwise it is
// cleaned the way a disc label is (each of ? " \ / * : < > | becomes "_"),
// control characters become "_", the spaces around it are dropped and it is
// cut to a length that leaves room for the row's "[n]", a counter and the
// extension in one file name. So no text can name a file outside the
// output folder or one too long to create.
#include <cstddef>
#include <string>

#include "app/user_prompt.h"

namespace tarn {

enum MovieTitleControl : int { kIdMovieTitleEdit = 1585 };
inline constexpr int kMovieTitleTemplate = 205;
inline constexpr const char* kMovieTitleCaption = "Movie Title";
inline constexpr const char* kMovieTitlePrompt = "Enter Movie Title,this will change the output filename";
inline constexpr const char* kInvalidMovieTitle = "Invalid Movie title!       ";
// Bytes of UTF-8 a movie title keeps; a file name holds 255.
inline constexpr size_t kMovieTitleMaxBytes = 200;

// The movie title the text gives, or "" when it is refused.
std::string MovieTitleFromInput(const std::string& text);

class CMovieTitleDlg {
 public:
  CMovieTitleDlg(UserPrompt& prompt, std::string current) : prompt_(prompt), title_(std::move(current)) {}
  // The text the edit starts with.
  const std::string& Current() const { return title_; }
  // OK with the edit's text: true when it is taken (Title() is the cleaned
  // name), false after "Invalid Movie title!" (the dialog stays open).
  bool Accept(const std::string& text);
  const std::string& Title() const { return title_; }

 private:
  UserPrompt& prompt_;
  std::string title_;
};

}  // namespace tarn
