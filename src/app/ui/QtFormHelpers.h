#pragma once

#include "core/TimeText.h"

class QLabel;
class QString;
class QWidget;

namespace pb {

// Takes the Close command off a window's title bar (true) or gives it back (false). Whether the
// window then refuses to close is its own closeEvent's business.
void SetFormCloseEnabled(QWidget& form, bool removeClose);

// Shows a caption from the language file on its control (a label, a button or a frame) as the
// characters it holds: a label would otherwise draw a caption that looks like markup as rich text.
void showCaption(QWidget& control, const QString& caption);

// Shows a countdown on its label: its text in its colour.
void applyCountdown(QLabel& label, const Countdown& countdown);

} // namespace pb
