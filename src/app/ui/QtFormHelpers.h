#pragma once

#include "core/TimeText.h"

class QLabel;
class QWidget;

namespace pb {

// Takes the Close command off a window's title bar (true) or gives it back (false). Whether the
// window then refuses to close is its own closeEvent's business.
void SetFormCloseEnabled(QWidget& form, bool removeClose);

// Shows a countdown on its label: its text in its colour.
void applyCountdown(QLabel& label, const Countdown& countdown);

} // namespace pb
