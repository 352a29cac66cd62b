#pragma once

// What the end-to-end tests of the rally flow share: an X server of the test's own, and a wait
// that lets Qt's events run.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

namespace e2e {

// An X server of this test's own, so that no other test's game window is taken for ours.
class OwnXServer
{
public:
    bool start()
    {
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000)) {
            return false;
        }
        while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(10000)) {
        }
        const QByteArray number = m_xvfb.readLine().trimmed();
        return !number.isEmpty() && qputenv("DISPLAY", ":" + number);
    }
    ~OwnXServer()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

private:
    QProcess m_xvfb;
};

// Lets events run until the condition holds or the time is up; whether it held.
inline bool spinUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

} // namespace e2e
