/*
 * Builds the crop-line controls from the CropLineButtons table and turns each press into a
 * `command(id)` signal. The arrow buttons are first collected by id in a map, so the layout code
 * can place each one without depending on the table's order. They are then paired two by two into
 * small boxes on a three-by-three grid, with Reset at the centre. SetAspectText is the only way
 * back in: it rewrites the aspect label and refreshes that label's accessible name.
 */
#include "ui/qt/crop_editor/crop_lines_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "ui/crop_editor/crop_lines.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"

namespace tarn::qt {
namespace {

// Side in pixels of each square arrow button; every button gets this fixed size.
constexpr int kArrowSize = 34;

// Maps the table's icon enum to an ImageButton face name; a value outside the four cases gives an
// empty string.
QString FaceOf(CropArrow arrow) {
  switch (arrow) {
    case CropArrow::kUp: return QStringLiteral("up");
    case CropArrow::kDown: return QStringLiteral("down");
    case CropArrow::kLeft: return QStringLiteral("left");
    case CropArrow::kRight: return QStringLiteral("right");
  }
  return {};
}

}  // namespace

CropLinesPanel::CropLinesPanel(QWidget* parent)
    : QWidget(parent), aspect_(new QLabel(QStringLiteral("Trimed video aspect ratio:"), this)) {
  // Keyed by button id, so each pair below can ask for its buttons by id.
  std::map<int, QWidget*> buttons;
  for (const CropLineButton& b : CropLineButtons()) {
    auto* button = new ImageButton(b.id, this);
    button->SetFace(FaceOf(b.icon));
    button->SetTip(QString::fromUtf8(b.tooltip));
    button->setFixedSize(kArrowSize, kArrowSize);
    // The id is captured by value, so each button's lambda keeps its own id after the loop moves
    // on.
    connect(button, &ImageButton::clicked, this, [this, id = b.id] { emit command(id); });
    buttons[b.id] = button;
  }
  auto* reset = new QPushButton(QStringLiteral("Reset"), this);
  NameControl(*reset, kIdCropReset);
  connect(reset, &QPushButton::clicked, this, [this] { emit command(kIdCropReset); });
  NameControl(*aspect_, kIdCropAspectText);
  aspect_->setAlignment(Qt::AlignCenter);

  // Boxes two buttons side by side (or stacked) with 2 px between them, the first id first.
  auto pair = [&](int first, int second, Qt::Orientation orientation) {
    auto* box = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    box->setSpacing(2);
    box->addWidget(buttons[first]);
    box->addWidget(buttons[second]);
    return box;
  };
  // Grid cells (row, column): the top line's pair at (0,1), the left line's at (1,0), Reset at
  // (1,1), the right line's at (1,2) and the bottom line's at (2,1).
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  grid->addLayout(pair(kIdUpTopLine, kIdDownTopLine, Qt::Horizontal), 0, 1, Qt::AlignCenter);
  grid->addLayout(pair(kIdLeftLeftLine, kIdRightLeftLine, Qt::Horizontal), 1, 0, Qt::AlignCenter);
  grid->addWidget(reset, 1, 1, Qt::AlignCenter);
  grid->addLayout(pair(kIdLeftRightLine, kIdRightRightLine, Qt::Horizontal), 1, 2, Qt::AlignCenter);
  grid->addLayout(pair(kIdUpBottomLine, kIdDownBottomLine, Qt::Horizontal), 2, 1, Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(aspect_);
}

void CropLinesPanel::SetAspectText(const QString& text) {
  aspect_->setText(text);
  // Called after setText, so the refreshed accessible name is taken from the new text.
  UpdateAccessibleName(*aspect_);
}

}  // namespace tarn::qt
