#pragma once

#include <functional>
#include <span>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/Result.h"
#include "core/TimesRow.h"
#include "results/TimesTable.h"

namespace pb {

class MessageTexts;
class Prompter;

// The times table as a CSV text in Windows-1252: the column titles as the table shows them, an
// empty line, one line per row in the table's order, an empty line; values separated by ";",
// lines ended by CR LF. A value (or title) holding ";", a quote or a line break is put between
// quotes (its quotes doubled), so that it stays one value; every other value is written as it is.
QByteArray timesCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows);

// The times table as one line of HTML in Windows-1252, ended by CR LF, titled with the program
// version and the file's path. The page has its own built-in column titles, whatever the
// table's. Every value is escaped, so a value cannot add markup to the page.
QByteArray timesHtml(std::span<const TimesRow> rows, const QString& programVersion, const QString& filePath);

// Writes the CSV or HTML layout to the file in one go: the file is replaced whole or left as it
// was, never half written.
Status WriteListViewCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows, const QString& path);
Status ExportListViewHtml(std::span<const TimesRow> rows, const QString& path, const QString& programVersion);

// DD_MM_YYYY_HH_MM_SS, the stamp in the exports' file names.
QString timesFileStamp(const QDateTime& when);

// The file menu's and the times table's pop-up menu's exports into the folder MyTimes of the game
// folder, under a name made from the present date and time, with their messages.
class TimesExports
{
public:
    TimesExports(Prompter& prompter, const MessageTexts& messages);

    // Both return the path written, or the failure after its message was shown.
    Result<QString> ExportTimesCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows,
                                   const QString& gamePath, const QDateTime& now);
    Result<QString> SaveTimesHTML_Click(std::span<const TimesRow> rows, const QString& gamePath,
                                        const QString& programVersion, const QDateTime& now);

private:
    enum class Format
    {
        Csv,
        Html,
    };
    // Writes the file of the format; the HTML page has its own titles, the CSV the table's.
    Result<QString> save(Format format, const QString& gamePath, const QDateTime& now,
                         const std::function<Status(const QString& path)>& write);

    Prompter& m_prompter;
    const MessageTexts& m_messages;
};

} // namespace pb
