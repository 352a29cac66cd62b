#include "app/ui/QtFileChooser.h"

#include <QFileDialog>

namespace pb {

QString QtFileChooser::chooseFileToOpen(const OpenFileRequest& request)
{
    // An open dialog only ever returns an existing file, which is what fileMustExist asks.
    return QFileDialog::getOpenFileName(m_owner.data(), request.title, request.initialFolder,
                                        request.nameFilters.join(QStringLiteral(";;")));
}

} // namespace pb
