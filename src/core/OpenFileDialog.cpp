/*
 * Turns a pipe-separated filter text into Qt name filters and passes an open-file request to the
 * injected FileChooser, keeping the last non-blank initial folder for later calls that give none.
 */
#include "core/OpenFileDialog.h"

namespace pb {

QStringList nameFiltersFromPattern(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs are read two at a time, so a trailing description with no pattern part is dropped:
    // "Wave|*.wav;*.WAV|Odd" gives only "Wave (*.wav *.WAV)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
        }
        // A pattern part that is empty or holds only semicolons gives no filter.
        if (patterns.isEmpty()) {
            continue;
        }
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

QString OpenFileDialog::ShowOpenFileDialog(const QString& filter, const QString& title,
                                           const QString& initialFolder, int flags)
{
    if (!initialFolder.trimmed().isEmpty()) {
        // The folder is stored untrimmed, exactly as passed; a blank one keeps the previous
        // folder, which starts out empty.
        m_lastOpenFolder = initialFolder;
    }
    const OpenFileRequest request{title, nameFiltersFromPattern(filter), m_lastOpenFolder,
                                  (flags & kFileMustExist) != 0};
    return m_chooser.chooseFileToOpen(request).trimmed();
}

} // namespace pb
