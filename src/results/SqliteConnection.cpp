/*
 * Opens one uniquely named Qt SQLite connection per object through a file URI whose mode follows
 * the enum. A query on sqlite_master proves the connection, and the named connection is removed
 * again when the object goes.
 */
#include "results/SqliteConnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace pb {
namespace {

int nextSerial()
{
    // Each connection gets a fresh name, so two open at once never share or replace a registered
    // connection.
    static int serial = 0;
    return ++serial;
}

QString modeText(SqliteConnection::Mode mode)
{
    switch (mode) {
    case SqliteConnection::Mode::Read:
        return QStringLiteral("ro");
    case SqliteConnection::Mode::Write:
        return QStringLiteral("rw");
    case SqliteConnection::Mode::Create:
        break;
    }
    return QStringLiteral("rwc");
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, Mode mode)
    : m_path(path), m_name(QStringLiteral("pb-sqlite-%1").arg(nextSerial()))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=") + modeText(mode));
    // QSQLITE_OPEN_URI makes the driver read the mode parameter; the busy timeout waits up to 2000
    // ms on a locked file.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return;
    }
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        m_error = probe.lastError().text();
        return;
    }
    m_open = true;
}

SqliteConnection::~SqliteConnection()
{
    m_db.close();
    // The handle is dropped before removeDatabase, so Qt no longer sees the connection in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

Status SqliteConnection::failure() const
{
    return Status::failure(QStringLiteral("Cannot open the database %1: %2").arg(m_path, m_error));
}

} // namespace pb
