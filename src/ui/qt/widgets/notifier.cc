/*
 * A popup notice window driven by NotifierMotion. ShowText sets the text and asks the motion for a
 * start position from the primary screen's full and available geometry, then starts a 16 ms timer.
 * Each tick advances the motion by one step and moves the window; when the motion reports it is
 * finished, the timer stops and the window hides. Hovering restyles the label, and a left click
 * posts a message to the owner's queue.
 */
#include "ui/qt/widgets/notifier.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/user_messages.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

namespace {

// Both the timer interval and the time the motion advances per tick, so the animation's clock
// keeps pace with the timer.
constexpr int kStepMs = 16;
// The fixed window size, also handed to NotifierMotion so that the positions it computes fit the
// window.
constexpr int kWidth = 420;
constexpr int kHeight = 104;

ScreenRect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

// A parentless tool window that stays on top and takes no focus, so showing it does not pull focus
// from the window the user is working in.
Notifier::Notifier(platform::QueueId owner)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner),
      text_(new QLabel(this)),
      timer_(new QTimer(this)),
      motion_(std::make_unique<NotifierMotion>(kWidth, kHeight)) {
  setObjectName(QStringLiteral("notifier"));
  SetStyleClass(*this, "Notifier");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(SkinPicture(QStringLiteral("tarn-orvane.svg"))).pixmap(48, 48));
  text_->setWordWrap(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(12);
  layout->addWidget(icon);
  layout->addWidget(text_, 1);
  timer_->setInterval(kStepMs);
  connect(timer_, &QTimer::timeout, this, [this] { Step(); });
}

Notifier::~Notifier() = default;

void Notifier::ShowText(const QString& text) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen there is nowhere to place the window, so the text is dropped and
  // nothing is shown.
  if (!screen) return;
  text_->setText(text);
  setAccessibleName(text);
  UpdateAccessibleName(*text_);
  motion_->Show(text.toStdString(), ToRect(screen->geometry()), ToRect(screen->availableGeometry()));
  // Moved before show() so the window never appears at its previous spot first.
  move(motion_->X(), motion_->Y());
  show();
  // Calling ShowText while the window is already up restarts the timer.
  timer_->start();
}

void Notifier::Step() {
  // Advance returns false once the motion is over; the window then hides and stops ticking until
  // the next ShowText.
  if (!motion_->Advance(kStepMs)) {
    timer_->stop();
    hide();
    return;
  }
  move(motion_->X(), motion_->Y());
}

// The style sheet matches on the "hover" property only when the label is polished, so it is
// unpolished and polished again to apply the change.
void Notifier::SetHover(bool hover) {
  text_->setProperty("hover", hover);
  text_->style()->unpolish(text_);
  text_->style()->polish(text_);
}

void Notifier::enterEvent(QEnterEvent* event) {
  SetHover(true);
  QFrame::enterEvent(event);
}

void Notifier::leaveEvent(QEvent* event) {
  SetHover(false);
  QFrame::leaveEvent(event);
}

void Notifier::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release notifies the owner. The post does not wait for the owner and
  // carries zero parameters.
  if (event->button() == Qt::LeftButton) platform::PostToQueue(owner_, UM_NOTIFIER_CLICKED, 0, 0);
  QFrame::mouseReleaseEvent(event);
}

}  // namespace tarn::qt
