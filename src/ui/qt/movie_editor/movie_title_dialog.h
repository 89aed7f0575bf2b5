#pragma once
// The movie title dialog (template 205, "Movie Title"): the text "Enter
// Movie Title,this will change the output filename" over the edit 1585
// holding the current movie title, OK and Cancel. OK goes through
// CMovieTitleDlg, which refuses or cleans the name; after exec() returns
// Accepted, Title() is the new movie title.
#include <QDialog>
#include <string>

#include "ui/movie_editor/movie_title_dlg.h"
#include "ui/qt/widgets/message_box_prompt.h"

class QLineEdit;

namespace tarn::qt {

class MovieTitleDialog : public QDialog {
  Q_OBJECT

 public:
  MovieTitleDialog(const std::string& current, QWidget* parent);
  const std::string& Title() const { return logic_.Title(); }
  QLineEdit* Edit() const { return edit_; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MessageBoxPrompt prompt_;
  CMovieTitleDlg logic_;
  QLineEdit* edit_;
};

}  // namespace tarn::qt
