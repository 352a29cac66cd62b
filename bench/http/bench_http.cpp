// bench-http [rounds]: times GET and POST round trips to a local stand-in server and prints the
// median, the 95th percentile and the worst, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>

#include "core/HttpTransfer.h"
#include "core/Waiter.h"
#include "server/StandinServerProcess.h"

namespace {

void report(const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double q) {
        return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
    };
    std::printf("%-28s rounds %5zu  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", name, samples.size(),
                at(0.5), at(0.95), samples.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    standin::StandinServerProcess server;
    if (!server.start(QStringLiteral("[server]\nopen-login = yes\n"))) {
        std::fprintf(stderr, "bench-http: cannot start %s\n",
                     qPrintable(standin::StandinServerProcess::program()));
        return 1;
    }
    pb::QtHttpTransfer transfer(pb::defaultWaiter());
    using Clock = std::chrono::steady_clock;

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
        gets.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        t0 = Clock::now();
        failures += pb::InetPostForm(transfer, pb::ConnectionMode::Championship, start, body, 5).ok() ? 0 : 1;
        posts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    report("GET login_live.asp", gets);
    report("POST post_start.asp", posts);
    std::printf("failures %d\n", failures);
    return failures == 0 ? 0 : 1;
}
