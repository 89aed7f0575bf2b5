#pragma once
// Names every control the way screen readers and the tests find it: the
// object name is the control id ("id1012"), the accessible name the visible
// text, or the tooltip where a control shows no text (an image button).
// A drop-down list reads as its label, with its current entry as its value.
#include <QString>

class QWidget;

namespace tarn::qt {

// Sets the object name "id<controlId>" and the accessible name from the
// control's text or tooltip. Call again after the text changes, or use
// SetControlText(), which does both.
void NameControl(QWidget& control, int controlId);

// The accessible name from the widget's visible text, or its tooltip when
// it shows none; an explicit accessible name given earlier is replaced.
void UpdateAccessibleName(QWidget& control);

// Gives every descendant of `root` without an accessible name its visible
// text or tooltip as one (for dialogs Qt builds, such as message boxes).
void NameControls(QWidget& root);

// The visible text of a button, label, check box, line edit or group box;
// empty for other widgets.
QString VisibleText(const QWidget& control);

}  // namespace tarn::qt
