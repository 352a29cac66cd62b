// bench-http [rounds] [seconds]: times GET and POST round trips to a local stand-in server and prints
// the median, the 95th percentile and the worst, in milliseconds; then what a server whose header
// never ends costs the client once the request to it has ended (at its limit of size or of time):
// - the next request of the same transfer, to a healthy page: its time and whether it answered;
// - the bytes the client read and the processor time it used from then on, the next request and
//   the following seconds (60 unless given) of idling in the event loop: the client's whole
//   process, the hostile server running in a child process of its own;
// - how long destroying the transfer blocks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "core/HttpTransfer.h"
#include "core/Waiter.h"
#include "server/StandinServerProcess.h"
#include "support/HostileHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalNextRequestMs = 500;
constexpr double kGoalBytesAfterward = 64 * 1024;
constexpr double kGoalProcessorSeconds = 0.5;
constexpr double kGoalDestroyMs = 100;

void report(const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double q) {
        return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
    };
    std::printf("%-28s rounds %5zu  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", name, samples.size(),
                at(0.5), at(0.95), samples.back());
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes this process took in through read calls, sockets included.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

const char* verdict(bool pass)
{
    return pass ? "PASS" : "FAIL";
}

// The hostile server in a child process, so that its work is not counted as the client's. It runs
// until the pipe from this process closes.
class HostileServerChild
{
public:
    // Forks: call before any thread starts.
    HostileServerChild()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            {
                pb::testfixture::HostileHttpServer server;
                const std::string urls =
                    server.ok() ? server.base() + "\n" + server.endlessHeaderUrl() + "\n" : std::string("\n");
                static_cast<void>(::write(fromChild[1], urls.data(), urls.size()));
                ::close(fromChild[1]);
                char byte = 0;
                while (::read(toChild[0], &byte, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_toChild = toChild[1];
        std::string text;
        char byte = 0;
        while (::read(fromChild[0], &byte, 1) > 0) {
            text += byte;
        }
        ::close(fromChild[0]);
        const auto line = text.find('\n');
        if (line != std::string::npos && line > 0) {
            m_base = QString::fromStdString(text.substr(0, line));
            m_endlessHeader =
                QString::fromStdString(text.substr(line + 1, text.find('\n', line + 1) - line - 1));
        }
    }

    ~HostileServerChild()
    {
        if (m_pid > 0) {
            ::close(m_toChild);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    HostileServerChild(const HostileServerChild&) = delete;
    HostileServerChild& operator=(const HostileServerChild&) = delete;

    bool ok() const { return m_pid > 0 && !m_base.isEmpty(); }
    QString base() const { return m_base; }
    QString endlessHeaderUrl() const { return m_endlessHeader; }

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    QString m_base;
    QString m_endlessHeader;
};

int roundTrips(int rounds)
{
    standin::StandinServerProcess server;
    if (!server.start(QStringLiteral("[server]\nopen-login = yes\n"))) {
        std::fprintf(stderr, "bench-http: cannot start %s\n",
                     qPrintable(standin::StandinServerProcess::program()));
        return 1;
    }
    pb::QtHttpTransfer transfer(pb::defaultWaiter());

    pb::HttpForm query;
    query.add("numero", 1001)
        .add("pseudo", "Demo Driver")
        .add("mdp", "demo")
        .add("infoPC", "0*1A*2B*3*4D*5E|1|A*B*C|PC");
    const pb::HttpUrl login(server.baseUrl(), QStringLiteral("login_live.asp"), query);
    pb::HttpForm body;
    body.add("numero", 1001)
        .add("pseudo", "Demo Driver")
        .add("rallye", "Demo_Spring_Rally")
        .add("ES", 1)
        .add("statut", 2)
        .add("PM", "Mod - Pack 1")
        .add("auto", "Car one");
    const pb::HttpUrl start(server.baseUrl(), QStringLiteral("post_start.asp"));

    std::vector<double> gets;
    std::vector<double> posts;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        failures += pb::InetOpenUrl(transfer, login, 5, pb::AnswerSize::Line) == QStringLiteral("ok") ? 0 : 1;
        gets.push_back(millisecondsSince(t0));
        t0 = Clock::now();
        failures += pb::InetPostForm(transfer, pb::ConnectionMode::Championship, start, body, 5).ok() ? 0 : 1;
        posts.push_back(millisecondsSince(t0));
    }
    report("GET login_live.asp", gets);
    report("POST post_start.asp", posts);
    std::printf("failures %d\n", failures);
    return failures;
}

// Returns whether every goal was met.
bool endlessHeader(const HostileServerChild& server, int seconds)
{
    auto transfer = std::make_unique<pb::QtHttpTransfer>(pb::defaultWaiter());
    const auto timeout = std::chrono::seconds(5);
    const auto hostileStarted = Clock::now();
    const auto hostile =
        transfer->get(pb::HttpUrl::fromText(server.endlessHeaderUrl()), timeout, pb::AnswerSize::Line);
    const double hostileMs = millisecondsSince(hostileStarted);
    const double cpuAtEnd = processorSeconds();
    const long long readAtEnd = bytesRead();
    std::printf("endless header: %s after %.1f ms\n", qPrintable(hostile.status().message()), hostileMs);

    const auto nextStarted = Clock::now();
    const auto next = transfer->get(pb::HttpUrl(server.base(), QStringLiteral("connexion_site.asp")), timeout,
                                    pb::AnswerSize::Line);
    const double nextMs = millisecondsSince(nextStarted);
    const bool answered = next.ok() && *next == QByteArray("ok");
    std::printf("next request: %s after %.1f ms\n",
                answered ? "answered" : qPrintable(next.status().message()), nextMs);

    // Idle as a window is between requests: in its event loop, which wakes only when something happens.
    QEventLoop idle;
    QTimer::singleShot(std::chrono::seconds(seconds), &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = processorSeconds() - cpuAtEnd;
    const long long read = bytesRead() - readAtEnd;

    const auto destroyStarted = Clock::now();
    transfer.reset();
    const double destroyMs = millisecondsSince(destroyStarted);

    const bool nextPass = answered && nextMs <= kGoalNextRequestMs;
    const bool readPass = read <= kGoalBytesAfterward;
    const bool cpuPass = cpu <= kGoalProcessorSeconds;
    const bool destroyPass = destroyMs <= kGoalDestroyMs;
    std::printf("result: next request after an endless header | %.1f ms%s | answered, <= %.0f ms | %s\n",
                nextMs, answered ? "" : " (failed)", kGoalNextRequestMs, verdict(nextPass));
    std::printf(
        "result: bytes read in the %d s after an endless header's request ended | %lld | <= %.0f | %s\n",
        seconds, read, kGoalBytesAfterward, verdict(readPass));
    std::printf("result: processor time in the %d s after an endless header's request ended | %.2f s | <= "
                "%.1f s | %s\n",
                seconds, cpu, kGoalProcessorSeconds, verdict(cpuPass));
    std::printf("result: destroying the transfer after an endless header | %.1f ms | <= %.0f ms | %s\n",
                destroyMs, kGoalDestroyMs, verdict(destroyPass));
    return nextPass && readPass && cpuPass && destroyPass;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const HostileServerChild hostile;
    QCoreApplication app(argc, argv);
    if (!hostile.ok()) {
        std::fprintf(stderr, "bench-http: the hostile server did not start\n");
        return 1;
    }
    const int failures = roundTrips(rounds);
    const bool bounded = endlessHeader(hostile, seconds);
    return failures == 0 && bounded ? 0 : 1;
}
