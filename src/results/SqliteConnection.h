#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/Result.h"

namespace pb {

// One connection to an SQLite file for one operation, released when it goes (queries made on it
// must go first). The file is opened through an SQLite URI whose mode decides whether it may be
// created: reading ("ro") and writing ("rw") never create it; only Create does. A first query
// proves that the file is a database at all.
class SqliteConnection
{
public:
    enum class Mode
    {
        Read,
        Write,
        Create,
    };

    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase& db() { return m_db; }
    // Why it is not open.
    Status failure() const;

private:
    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    bool m_open = false;
};

} // namespace pb
