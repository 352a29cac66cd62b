/*
 * Turns the rows of the times table into a CSV or an HTML file in Windows-1252 and writes each
 * file through a temporary that replaces the target only once complete. TimesExports::save is the
 * shared path for both formats. It checks the game folder, builds the folder MyTimes and a file
 * name stamped with the given time, then calls the format's writer. It reports success or failure
 * through the prompter, with texts looked up by message key.
 */
#include "results/TimesExports.h"

#include <QDir>
#include <QSaveFile>

#include "core/GamePath.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "core/Text1252.h"
#include "core/TimeText.h"

namespace pb {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The page's own titles: two of them differ from the table's.
constexpr std::array<const char*, kTimesColumnCount> kHtmlTitles = {
    "Name", "Car", "Mod",           "Pack",       "Stage", "Weather", "Split1", "Split2",
    "Time", "%",   "Date and Hour", "Live Rally", "#",     "Penalty", "Status", "Night",
};

// Example: Smith;Jr becomes "Smith;Jr", and a"b becomes "a""b" (the inner quote doubled). A value
// with no separator, quote, CR or LF is returned unchanged.
QString csvValue(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) {
        return value;
    }
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString htmlEscaped(const QString& value)
{
    // Qt's toHtmlEscaped leaves the apostrophe as it is, so it is also turned into its numeric
    // reference.
    QString escaped = value.toHtmlEscaped();
    return escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

Status writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file; the target is only replaced by commit(), so any early
    // return leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    // A short write counts as a failure. Because of the ||, commit() is skipped in that case and
    // the temporary is discarded.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    return Status::success();
}

} // namespace

QByteArray timesCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows)
{
    QStringList titleValues;
    for (const QString& title : titles) {
        titleValues << csvValue(title);
    }
    // The two CR LF pairs end the title line and add the empty line between the titles and the
    // rows.
    QString text = titleValues.join(QLatin1Char(';')) + kCrLf + kCrLf;
    for (const TimesRow& row : rows) {
        QStringList values;
        for (const QString& cell : row.cells) {
            values << csvValue(cell);
        }
        text += values.join(QLatin1Char(';')) + kCrLf;
    }
    // The extra CR LF adds the closing empty line; the whole text is converted to Windows-1252
    // only once, here.
    return toWin1252(text + kCrLf);
}

QByteArray timesHtml(std::span<const TimesRow> rows, const QString& programVersion, const QString& filePath)
{
    // This is the tail of an opening font tag, so it already holds the closing '>' that each
    // cell's markup below relies on.
    const QString font = QStringLiteral("size='2' face='Arial, Helvetica, sans-serif'>");
    QString page = QStringLiteral("<html><head><title>Pitboard ") + htmlEscaped(programVersion) +
                   QStringLiteral(" - ") + htmlEscaped(filePath) + QStringLiteral("</title></head>") +
                   QStringLiteral("<body text='#FFFFFF'>") +
                   QStringLiteral("<table width='100%' border='1' cellpadding='1' cellspacing='0' "
                                  "bordercolor='#700000'> ") +
                   QStringLiteral("<tr bgcolor='#800000'> ");
    for (std::size_t i = 0; i < kHtmlTitles.size(); ++i) {
        page += QStringLiteral("<td><font color='#FFFFFF' ") + font + QString::fromLatin1(kHtmlTitles[i]) +
                QStringLiteral("</font></td>");
        // A blank follows each of the first eleven title cells, and none follows the last five.
        if (i < 11) {
            page += QLatin1Char(' ');
        }
    }
    page += QStringLiteral("</tr> ");
    for (const TimesRow& row : rows) {
        page += QStringLiteral("<tr>");
        for (const QString& cell : row.cells) {
            // Each value is escaped and followed by a non-breaking space, so even an empty value
            // puts some content in its cell.
            page += QStringLiteral("<td><font color='#000000' ") + font + htmlEscaped(cell) +
                    QStringLiteral("&nbsp;</font></td> ");
        }
        page += QStringLiteral("</tr> ");
    }
    page += QStringLiteral("</table></body></html>") + kCrLf;
    return toWin1252(page);
}

Status WriteListViewCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows, const QString& path)
{
    return writeWhole(path, timesCsv(titles, rows));
}

Status ExportListViewHtml(std::span<const TimesRow> rows, const QString& path, const QString& programVersion)
{
    // The page title shows the path with the platform's separators, as the success message does.
    return writeWhole(path, timesHtml(rows, programVersion, QDir::toNativeSeparators(path)));
}

QString timesFileStamp(const QDateTime& when)
{
    QString stamp = FormatDateTimeText(when);
    // Each space, slash and colon of the formatted date becomes an underscore, so the stamp can be
    // used inside a file name.
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('/'), QLatin1Char(':')}) {
        stamp.replace(c, QLatin1Char('_'));
    }
    return stamp;
}

// Only references are kept, so the prompter and the message texts must outlive this object.
TimesExports::TimesExports(Prompter& prompter, const MessageTexts& messages)
    : m_prompter(prompter), m_messages(messages)
{}

Result<QString> TimesExports::ExportTimesCsv(const TimesColumnTitles& titles, std::span<const TimesRow> rows,
                                             const QString& gamePath, const QDateTime& now)
{
    return save(Format::Csv, gamePath, now,
                [&](const QString& path) { return WriteListViewCsv(titles, rows, path); });
}

Result<QString> TimesExports::SaveTimesHTML_Click(std::span<const TimesRow> rows, const QString& gamePath,
                                                  const QString& programVersion, const QDateTime& now)
{
    return save(Format::Html, gamePath, now,
                [&](const QString& path) { return ExportListViewHtml(rows, path, programVersion); });
}

Result<QString> TimesExports::save(Format format, const QString& gamePath, const QDateTime& now,
                                   const std::function<Status(const QString& path)>& write)
{
    // With no game folder, the critical message is shown and nothing is created or written.
    if (gamePath.isEmpty()) {
        m_prompter.tell(
            m_messages.GetMessageText(QStringLiteral("M13"), QStringLiteral("Your game is not installed !")),
            {}, PromptIcon::Critical);
        return Status::failure(QStringLiteral("No game folder"));
    }
    const QString folder = gameFile(gamePath, QStringLiteral("MyTimes"));
    // The name is Times_ followed by the stamp of now, with .csv or .html according to the format.
    const QString path =
        QDir(folder).filePath(QStringLiteral("Times_") + timesFileStamp(now) +
                              (format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".html")));
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // fails here.
    Status written = QDir().mkpath(folder)
                         ? Status::success()
                         : Status::failure(QStringLiteral("Cannot create the folder %1").arg(folder));
    if (written.ok()) {
        written = write(path);
    }
    // A failure to create the folder and a failure to write both show the same message, and the
    // specific status is handed back to the caller.
    if (!written.ok()) {
        m_prompter.tell(m_messages.GetMessageText(QStringLiteral("M14"),
                                                  QStringLiteral("Error during the times recording")));
        return written;
    }
    // The message is built from two looked-up texts with the native path between them, and then
    // the written path is returned.
    m_prompter.tell(
        m_messages.GetMessageText(QStringLiteral("M15"), QStringLiteral("Times saved in")) +
        QLatin1Char(' ') + QDir::toNativeSeparators(path) + QLatin1Char(' ') +
        m_messages.GetMessageText(QStringLiteral("M16"), QStringLiteral("in your MyTimes Folder")));
    return path;
}

} // namespace pb
