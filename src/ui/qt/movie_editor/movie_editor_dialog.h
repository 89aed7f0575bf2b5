#pragma once
// The movie editor dialog (template 172, "Movie Editor"): the title plays
// in its video pane over the background picture; under it the range slider,
// the start, end, length and position fields, play/pause, Mark-in,
// Mark-out, Reset, OK and Cancel. Every input goes to CMovieEditorDlg; the
// dialog shows what the logic sets. Run it with exec(); after OK read
// Start() and End() (seconds).
#include <QDialog>
#include <map>
#include <memory>

#include "ui/movie_editor/movie_editor_dlg.h"
#include "ui/movie_editor/movie_editor_view.h"
#include "ui/qt/widgets/message_box_prompt.h"

class QLineEdit;
class QPushButton;
class QTimer;

namespace tarn::qt {

class ImageButton;
class PicturePane;
class ProgressPresenter;
class RangeSlider;
class VideoPane;

class MovieEditorDialog : public QDialog, public MovieEditorView {
  Q_OBJECT

 public:
  MovieEditorDialog(const MovieEditorRange& range, QWidget* parent);
  ~MovieEditorDialog() override;

  double Start() const { return logic_->Start(); }
  double End() const { return logic_->End(); }
  CMovieEditorDlg& Logic() { return *logic_; }
  RangeSlider* SliderWidget() const { return slider_; }

  // UserPrompt
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;
  // MovieEditorView
  CMovieEditSlider& Slider() override;
  void RepaintSlider() override;
  void SetTimeField(int id, const std::string& text) override;
  void SetPlaying(bool playing) override;
  void ShowVideo(bool shown) override;
  void EnableOk(bool enabled) override;
  void OpenLoading() override;
  void CloseLoading() override;
  void StartTimer(int milliseconds) override;
  void EndDialog(bool ok) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;  // Esc and the close box: Cancel

 private:
  QPushButton* AddButton(int id, const QString& text);

  MessageBoxPrompt prompt_;
  PicturePane* background_;
  VideoPane* pane_;
  RangeSlider* slider_;
  ImageButton* play_;
  QPushButton* ok_ = nullptr;
  std::map<int, QLineEdit*> fields_;
  QTimer* timer_;
  std::unique_ptr<ProgressPresenter> loading_;
  std::unique_ptr<CMovieEditorDlg> logic_;
  bool opened_ = false;
};

}  // namespace tarn::qt
