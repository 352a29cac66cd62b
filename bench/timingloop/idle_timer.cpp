// idle-timer SECONDS: a Qt program that does nothing but wake on a 100 ms timer for SECONDS, then
// writes to standard output the processor time it took meanwhile, in nanoseconds (from its first
// tick on, so that its start is not counted). bench-timingloop runs it beside the timing loop: on
// a busy or virtualised machine each wake-up of a process is charged much more than on a quiet
// one, and this says what any 100 ms timer of a Qt program costs there at that moment.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <QCoreApplication>
#include <QTimer>

namespace {

long long scheduledNanoseconds()
{
    std::ifstream in("/proc/self/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    long long atFirstTick = -1;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (atFirstTick < 0) {
            atFirstTick = scheduledNanoseconds();
        }
        if (++ticks > seconds * 10) {
            std::printf("%lld\n", scheduledNanoseconds() - atFirstTick);
            app.quit();
        }
    });
    timer.start();
    return app.exec();
}
