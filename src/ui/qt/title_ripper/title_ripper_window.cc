#include "ui/qt/title_ripper/title_ripper_window.h"

#include <QCloseEvent>
#include <QLabel>

#include "ui/common/main_window_link.h"

namespace tarn::qt {

TitleRipperWindow::TitleRipperWindow(const MainWindowContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
  if (context_.link) context_.link->SignalReady();
  setObjectName(QStringLiteral("id217"));
  setWindowTitle(QStringLiteral("Tarn Orvane"));
  source_ = new QLabel(QStringLiteral("No disc opened"), this);
  source_->setAlignment(Qt::AlignCenter);
  setCentralWidget(source_);
  resize(900, 600);
}

TitleRipperWindow::~TitleRipperWindow() = default;

void TitleRipperWindow::OpenDisc(const std::string& disc) { source_->setText(QString::fromStdString(disc)); }

void TitleRipperWindow::closeEvent(QCloseEvent* event) {
  if (context_.link) context_.link->RequestQuit();
  event->accept();
}

}  // namespace tarn::qt
