#pragma once

#include <QString>
#include <QStringList>

namespace pb {

// What the open-file dialog is asked for.
struct OpenFileRequest
{
    QString title;
    QStringList nameFilters; // Qt form: "Wave files (*.wav)"
    QString initialFolder;
    bool fileMustExist = false;
};

// The dialog itself; the widget side shows a QFileDialog, tests answer from a script.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // The chosen path, or "" when the driver cancelled.
    virtual QString chooseFileToOpen(const OpenFileRequest& request) = 0;
};

// The system dialog's flag that only an existing file may be chosen.
constexpr int kFileMustExist = 0x1000;

// "description|pattern|description|pattern" (patterns separated by ";") as Qt name filters.
QStringList nameFiltersFromPattern(const QString& filter);

// The standard open-file dialog with a remembered initial folder: the last non-blank initial
// folder a caller passed is used for the whole run, so a call without one starts where the last
// one did.
class OpenFileDialog
{
public:
    explicit OpenFileDialog(FileChooser& chooser) : m_chooser(chooser) {}

    // The selected path trimmed of blanks, or "" when cancelled.
    QString ShowOpenFileDialog(const QString& filter, const QString& title, const QString& initialFolder,
                               int flags);

    const QString& lastOpenFolder() const { return m_lastOpenFolder; }

private:
    FileChooser& m_chooser;
    QString m_lastOpenFolder;
};

} // namespace pb
