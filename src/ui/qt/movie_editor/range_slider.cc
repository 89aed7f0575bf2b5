/*
 * Wraps the CMovieEditSlider model in a widget: the model keeps the marks, the position, the
 * selection and any drag, and the widget paints from it and feeds it input. Mouse, key and screen
 * reader changes all end up as `rangeChanging(bits)` during a move and `rangeChanged(part)` when
 * it ends. Model values are tenths of a second: keys move by 10, and seconds are multiplied or
 * divided by 10 at every boundary. For screen readers, a factory installed once per process shows
 * the slider as a group of three child sliders, one per part. The part the keys move is announced
 * as the focused child.
 */
#include "ui/qt/movie_editor/range_slider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <array>
#include <memory>

namespace tarn::qt {
namespace {

// The order sets each part's child index and the order in which Up and Down cycle the parts. The
// values are also tested as bit flags against the `bits` masks.
constexpr std::array<int, 3> kParts = {kRangeLeft, kRangeRight, kRangePosition};
const QColor kHandleColor(211, 211, 211);
const QColor kPressedColor(128, 128, 128);

template <size_t N>
QPolygon Polygon(const std::array<SliderPoint, N>& points) {
  QPolygon polygon;
  for (const SliderPoint& p : points) polygon << QPoint(p.x, p.y);
  return polygon;
}

// Returns -1 for any value that is not one of the three parts.
int IndexOfPart(int part) {
  for (size_t i = 0; i < kParts.size(); ++i)
    if (kParts[i] == part) return static_cast<int>(i);
  return -1;
}

// One part of the slider as a screen reader sees it: a slider of its own
// whose value is the part's time in seconds.
class PartAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
 public:
  PartAccessible(RangeSlider* slider, QAccessibleInterface* parent, int part)
      : slider_(slider), parent_(parent), part_(part) {}

  bool isValid() const override { return slider_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent_->window(); }
  QAccessibleInterface* parent() const override { return parent_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return RangeSlider::PartName(part_);
    // The value is given in seconds with one decimal.
    if (t == QAccessible::Value) return QString::number(Seconds(), 'f', 1);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The part's shape is boxed in widget coordinates, then moved to screen coordinates as a screen
  // reader expects.
  QRect rect() const override {
    const CMovieEditSlider& m = slider_->Model();
    const QRect local = part_ == kRangeLeft    ? Polygon(m.LeftHandle()).boundingRect()
                        : part_ == kRangeRight ? Polygon(m.RightHandle()).boundingRect()
                                               : Polygon(m.Pointer()).boundingRect();
    return QRect(slider_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Slider; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    // Focused only while the slider has the focus and this is the part the keys move.
    s.focused = slider_->hasFocus() && slider_->Model().SelectedPart() == part_;
    return s;
  }
  // Only the value interface is exposed; any other type gets null.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
  }

  QVariant currentValue() const override { return Seconds(); }
  // A value set by a screen reader goes through the same path as a key move.
  void setCurrentValue(const QVariant& value) override { slider_->SetPartSeconds(part_, value.toDouble()); }
  QVariant maximumValue() const override { return slider_->Model().Maximum() / 10; }
  QVariant minimumValue() const override { return slider_->Model().Minimum() / 10; }
  // One second, the same step as Left and Right.
  QVariant minimumStepSize() const override { return 1.0; }

 private:
  // The model value is in tenths, so 125 reads as 12.5 seconds.
  double Seconds() const { return slider_->Model().Value(part_) / 10; }

  RangeSlider* slider_;
  QAccessibleInterface* parent_;
  int part_;
};

// The slider itself: a group of its three parts.
class RangeSliderAccessible : public QAccessibleWidget {
 public:
  explicit RangeSliderAccessible(RangeSlider* slider) : QAccessibleWidget(slider, QAccessible::Grouping) {
    for (int part : kParts) {
      // Each child is registered with QAccessible, so it gets the unique id that the destructor
      // deletes it by.
      auto* child = new PartAccessible(slider, this, part);
      QAccessible::registerAccessibleInterface(child);
      children_.push_back(child);
    }
  }
  ~RangeSliderAccessible() override {
    for (QAccessibleInterface* child : children_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
  }
  int childCount() const override { return static_cast<int>(children_.size()); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i] == child) return static_cast<int>(i);
    return -1;
  }
  // If the selected part is not one of the three, IndexOfPart gives -1 and child() returns null.
  QAccessibleInterface* focusChild() const override {
    auto* slider = static_cast<RangeSlider*>(widget());
    return slider->hasFocus() ? child(IndexOfPart(slider->Model().SelectedPart())) : nullptr;
  }
  // The test uses each child's screen-coordinate rect, so x and y are screen coordinates; the
  // first match in part order wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QAccessibleInterface* c : children_)
      if (c->rect().contains(x, y)) return c;
    return nullptr;
  }

 private:
  std::vector<QAccessibleInterface*> children_;
};

QAccessibleInterface* SliderFactory(const QString& className, QObject* object) {
  // The match is by the class name string, so only RangeSlider widgets get this interface.
  if (className == QLatin1String("tarn::qt::RangeSlider") && object && object->isWidgetType())
    return new RangeSliderAccessible(static_cast<RangeSlider*>(object));
  return nullptr;
}

QAccessibleInterface* PartInterface(RangeSlider* slider, int part) {
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(slider);
  // An unknown part maps to index -1, and child() then returns null.
  return self ? self->child(IndexOfPart(part)) : nullptr;
}

}  // namespace

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
  // The static runs its lambda once per process, so the factory is installed once however many
  // sliders are made.
  static const bool installed = [] {
    QAccessible::installFactory(&SliderFactory);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  setFixedHeight(CMovieEditSlider::kHeight);
  // Room for both margins plus at least 60 px of track.
  setMinimumWidth(2 * CMovieEditSlider::kMargin + 60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The painted image covers every pixel, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  model_.SetClientWidth(width());
}

QString RangeSlider::PartName(int part) {
  switch (part) {
    case kRangeLeft: return QStringLiteral("Start mark");
    case kRangeRight: return QStringLiteral("End mark");
    default: return QStringLiteral("Position");
  }
}

// The picture: white, the track, the blue selection, then the handles
// outlined in black and filled light grey, dark grey while dragged.
QImage RangeSlider::Picture() const {
  QImage picture(size(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  const CMovieEditSlider& m = model_;
  const int w = m.TrackWidth();
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // One pixel is taken off each size because the pen draws along the rectangle's edge.
  p.drawRect(CMovieEditSlider::kMargin, CMovieEditSlider::kTrackTop, w - 1, CMovieEditSlider::kTrackHeight - 1);
  const int left = m.XOf(m.Left()), right = m.XOf(m.Right());
  p.fillRect(left, CMovieEditSlider::kTrackTop + 1, right - left, CMovieEditSlider::kTrackHeight - 1, QColor(0, 0, 255));
  auto handle = [&](const QPolygon& shape, int part) {
    p.setBrush(m.Pressed(part) ? kPressedColor : kHandleColor);
    p.drawPolygon(shape);
  };
  handle(Polygon(m.LeftHandle()), kRangeLeft);
  handle(Polygon(m.RightHandle()), kRangeRight);
  handle(Polygon(m.Pointer()), kRangePosition);
  if (hasFocus()) {
    // The part the keys move, marked while the slider has the focus.
    const int part = m.SelectedPart();
    const QPolygon shape = part == kRangeLeft    ? Polygon(m.LeftHandle())
                           : part == kRangeRight ? Polygon(m.RightHandle())
                                                 : Polygon(m.Pointer());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The dotted box is the part's box grown 2 px left and right and 1 px up and down, clipped to
    // the widget minus one pixel so all four sides stay visible.
    p.drawRect(shape.boundingRect().adjusted(-2, -1, 2, 1).intersected(rect().adjusted(0, 0, -1, -1)));
  }
  return picture;
}

void RangeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void RangeSlider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  model_.SetClientWidth(width());
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  // Any mouse button takes the focus, but only the left button grabs.
  setFocus(Qt::MouseFocusReason);
  update();
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int selected = model_.SelectedPart();
  const int part = model_.ButtonDown(at.x(), at.y());  // a grab selects the part grabbed
  if (part != kRangeNone && part != selected) AnnounceSelected();
  // Emitted with whatever ButtonDown returned, even when nothing was grabbed.
  emit rangeChanging(part);
  update();
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int bits = model_.MouseMove(at.x(), at.y());
  // A negative result means the move changed nothing, so there is no signal and no repaint.
  if (bits < 0) return;
  emit rangeChanging(bits);
  update();
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
  const int part = model_.ButtonUp();
  // A release with nothing grabbed does nothing.
  if (part == kRangeNone) return;
  emit rangeChanged(part);
  update();
  if (QAccessibleInterface* child = PartInterface(this, part)) {
    QAccessibleValueChangeEvent changed(child, model_.Value(part) / 10);
    QAccessible::updateAccessibility(&changed);
  }
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
  double delta = 0;
  switch (event->key()) {
    // Deltas are in tenths: Left and Right move one second, Page Down and Page Up ten.
    case Qt::Key_Left: delta = -10; break;
    case Qt::Key_Right: delta = 10; break;
    case Qt::Key_PageDown: delta = -100; break;
    case Qt::Key_PageUp: delta = 100; break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Down steps forward and Up steps back (plus 2 mod 3); from the end mark (index 1), Down
      // gives the position and Up gives the start mark. An unknown part (-1) lands on index 0 with
      // Down and index 1 with Up.
      const int step = event->key() == Qt::Key_Down ? 1 : 2;
      SelectPart(kParts[static_cast<size_t>((IndexOfPart(model_.SelectedPart()) + step) % 3)]);
      update();
      return;
    }
    // Other keys, such as Tab, go to the base class.
    default: QWidget::keyPressEvent(event); return;
  }
  // Keys are ignored while the mouse is dragging.
  if (model_.Dragging()) return;
  // For example, a start mark at 125 tenths with Right becomes (125 + 10) / 10 = 13.5 seconds.
  SetPartSeconds(model_.SelectedPart(), (model_.Value(model_.SelectedPart()) + delta) / 10);
}

void RangeSlider::SetPartSeconds(int part, double seconds) {
  // Dropped during a mouse drag or for an unknown part, so a screen reader cannot move a part
  // while it is held.
  if (model_.Dragging() || IndexOfPart(part) < 0) return;
  // SetPart takes tenths and returns the mask of parts it changed.
  Moved(part, model_.SetPart(part, seconds * 10));
}

// A move by key or screen reader is a drag in one step: the change, then
// its end, then what a screen reader hears of it.
void RangeSlider::Moved(int part, int bits) {
  // A zero mask means nothing moved, so no signal is sent.
  if (bits == 0) return;
  emit rangeChanging(bits);
  emit rangeChanged(part);
  update();
  // Each part whose bit is set in the mask gets its own value-change event.
  for (int changed : kParts) {
    if (!(bits & changed)) continue;
    if (QAccessibleInterface* child = PartInterface(this, changed)) {
      QAccessibleValueChangeEvent event(child, model_.Value(changed) / 10);
      QAccessible::updateAccessibility(&event);
    }
  }
}

void RangeSlider::SelectPart(int part) {
  // Re-selecting the current part makes no announcement.
  if (part == model_.SelectedPart()) return;
  model_.Select(part);
  AnnounceSelected();
}

// A screen reader follows the part the keys move.
void RangeSlider::AnnounceSelected() {
  // Announced only while the slider has the focus, matching PartAccessible's focused state.
  if (!hasFocus()) return;
  if (QAccessibleInterface* child = PartInterface(this, model_.SelectedPart())) {
    QAccessibleEvent focus(child, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

void RangeSlider::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The repaint draws the focus box in or out.
  update();
}

void RangeSlider::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace tarn::qt
