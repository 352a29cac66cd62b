/*
 * Reads the records schema script from this library's embedded resources, splits it into
 * statements, and makes or inspects a records database with it. createRecordsDatabase needs
 * recordsSchemaStatements, which registers the resources before reading the script. It runs the
 * statements in order on a new file and deletes that file if any statement fails, so no half-made
 * database stays behind.
 */
#include "results/RecordsSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "results/SqliteConnection.h"

// The schema script lives in this static library; its resources must be registered by hand.
static void registerRecordsResources()
{
    // The function-local static makes Q_INIT_RESOURCE run once, on the first call, however often
    // the script is read.
    static const bool registered = [] {
        Q_INIT_RESOURCE(results_resources);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace pb {
namespace {

QByteArray schemaScript()
{
    registerRecordsResources();
    QFile file(QStringLiteral(":/records/records-schema.sql"));
    // A resource that cannot be opened yields an empty script, which gives no statements and so a
    // refusal in createRecordsDatabase.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QStringList recordsSchemaStatements()
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(schemaScript()).split(QLatin1Char('\n'))) {
        // Comment lines are dropped whole before the split on ';', so a semicolon inside such a
        // comment never cuts a statement; a comment after code on the same line is kept.
        if (!line.trimmed().startsWith(QLatin1String("--"))) {
            lines << line;
        }
    }
    QStringList statements;
    for (const QString& statement : lines.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty()) {
            statements << statement.trimmed();
        }
    }
    return statements;
}

Status createRecordsDatabase(const QString& path)
{
    if (QFileInfo::exists(path)) {
        return Status::failure(QStringLiteral("%1 exists already").arg(path));
    }
    const QStringList statements = recordsSchemaStatements();
    if (statements.isEmpty()) {
        return Status::failure(QStringLiteral("The records schema script is missing"));
    }
    Status status = Status::success();
    {
        // The connection and its query live in this block, so they are released before a failed
        // file is removed below.
        SqliteConnection connection(path, SqliteConnection::Mode::Create);
        if (!connection.isOpen()) {
            return connection.failure();
        }
        QSqlQuery query(connection.db());
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                status = Status::failure(QStringLiteral("Cannot create the records tables in %1: %2")
                                             .arg(path, query.lastError().text()));
                break;
            }
        }
    }
    if (!status.ok()) {
        QFile::remove(path);
    }
    return status;
}

Result<int> recordsSchemaVersion(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        return Status::failure(QStringLiteral("No records database at %1").arg(path));
    }
    SqliteConnection connection(path, SqliteConnection::Mode::Read);
    QSqlQuery query(connection.db());
    if (!connection.isOpen() || !query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return Status::failure(QStringLiteral("Cannot read the schema version of %1").arg(path));
    }
    return query.value(0).toInt();
}

} // namespace pb
