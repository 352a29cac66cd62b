#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace pb {

// A rally window's captions from the language file's section for it: "Title" for the window's
// own title, the control's name for a label, a button or a frame. Nothing changes without a
// language or its file; a key the file lacks gives an empty caption.
void applyWindowCaptions(QWidget& window, const QString& gamePath, const QString& language,
                         const QString& section, const QStringList& controlNames);

} // namespace pb
