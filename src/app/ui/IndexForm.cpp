#include "app/ui/IndexForm.h"

namespace pb {

IndexForm::IndexForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IndexForm"));
    setWindowTitle(QStringLiteral("Pitboard2010 [Index]"));
    resize(480, 360);
}

} // namespace pb
