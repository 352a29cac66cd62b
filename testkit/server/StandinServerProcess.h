#pragma once

// Starts the stand-in server as a child process for a test or a benchmark (header-only, Qt Core).
//
//   standin::StandinServerProcess server;
//   ASSERT_TRUE(server.start(scenarioText));   // or startWithFile(path)
//   QString base = server.baseUrl();           // "http://127.0.0.1:PORT/", the live server
//   QString upload = server.uploadUrl();       // "http://127.0.0.1:PORT/upload/", the upload server
//   auto requests = server.requests();         // the request log so far

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "server/StandinLog.h"

namespace standin {

class StandinServerProcess
{
public:
    StandinServerProcess() = default;
    ~StandinServerProcess() { stop(); }
    StandinServerProcess(const StandinServerProcess&) = delete;
    StandinServerProcess& operator=(const StandinServerProcess&) = delete;

    // The program built beside the tests.
    static QString program()
    {
        QString dir = QString::fromLocal8Bit(qgetenv("PB_BINARY_DIR"));
#ifdef PB_BINARY_DIR
        if (dir.isEmpty()) {
            dir = QStringLiteral(PB_BINARY_DIR);
        }
#endif
        return dir + QStringLiteral("/testkit/server/standin-server");
    }

    // Writes the scenario (UTF-8) to a private folder and starts the server on a free port.
    bool start(const QString& scenarioText)
    {
        if (!m_dir.isValid()) {
            return false;
        }
        const QString path = m_dir.filePath(QStringLiteral("scenario.scn"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(scenarioText.toUtf8()) < 0) {
            return false;
        }
        file.close();
        return startWithFile(path);
    }

    bool startWithFile(const QString& scenarioPath)
    {
        m_logPath = m_dir.filePath(QStringLiteral("requests.log"));
        m_process.setProgram(program());
        m_process.setArguments(
            {QStringLiteral("--scenario"), scenarioPath, QStringLiteral("--log"), m_logPath});
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            return false;
        }
        // The first line says where the server listens.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000)) {
                return false;
            }
        }
        const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
        const QString prefix = QStringLiteral("listening on ");
        if (!line.startsWith(prefix)) {
            return false;
        }
        m_baseUrl = QStringLiteral("http://") + line.mid(prefix.size()) + QLatin1Char('/');
        return true;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    const QString& baseUrl() const
    {
        return m_baseUrl;
    }
    QString uploadUrl() const
    {
        return m_baseUrl + QStringLiteral("upload/");
    }
    std::vector<LoggedRequest> requests() const
    {
        return readRequestLog(m_logPath.toStdString());
    }
    // The requests that did not match the protocol, as "METHOD page: what".
    std::vector<std::string> mismatches() const
    {
        std::vector<std::string> found;
        for (const LoggedRequest& request : requests()) {
            if (request.mismatch) {
                found.push_back(*request.mismatch);
            }
        }
        return found;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
    QString m_logPath;
};

} // namespace standin
