/*
 * Sets the application-wide font to 11 pixels, in the first installed face of four listed
 * families.
 */
#include "app/ui/ProgramFont.h"

#include <QApplication>
#include <QFont>

namespace pb {

void useProgramFont()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace pb
