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
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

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

    // A start afresh: its request log begins empty.
    bool startWithFile(const QString& scenarioPath)
    {
        m_scenarioPath = scenarioPath;
        m_logPaths.clear();
        return launch(QStringLiteral("0"));
    }

    // After stop(), starts the server again on the same port, as a server that was down comes
    // back: the same scenario, its state afresh (what the first run kept is gone), its requests
    // logged after those of the first run.
    bool restart()
    {
        stop();
        const qsizetype colon = m_baseUrl.lastIndexOf(QLatin1Char(':'));
        if (m_scenarioPath.isEmpty() || colon < 0) {
            return false;
        }
        const QString port = m_baseUrl.mid(colon + 1).chopped(1);
        // The port is free again once the old server's listening socket has closed.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (launch(port)) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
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
        std::vector<LoggedRequest> all;
        for (const QString& path : m_logPaths) {
            std::vector<LoggedRequest> logged = readRequestLog(path.toStdString());
            all.insert(all.end(), logged.begin(), logged.end());
        }
        return all;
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
    bool launch(const QString& port)
    {
        const QString logPath = m_dir.filePath(QStringLiteral("requests%1.log").arg(m_logPaths.size()));
        m_process.setProgram(program());
        m_process.setArguments({QStringLiteral("--scenario"), m_scenarioPath, QStringLiteral("--log"),
                                logPath, QStringLiteral("--port"), port});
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
        m_logPaths << logPath;
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_scenarioPath;
    QString m_baseUrl;
    QStringList m_logPaths;
};

} // namespace standin
