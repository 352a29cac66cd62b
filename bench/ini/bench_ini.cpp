// A stage start reads dozens of keys of one INI file in a row, and a window's caption loader reads
// one key per control: the cost of a read must not grow with the number of reads before it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Ini.h"

namespace {

// sections x 20 keys, about 30 bytes a line.
QByteArray largeIni(int sections)
{
    QByteArray bytes;
    for (int s = 0; s < sections; ++s) {
        bytes += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 20; ++k) {
            bytes += "Key" + QByteArray::number(k) + " = value of key " + QByteArray::number(k) + "\r\n";
        }
    }
    return bytes;
}

void readManyKeys(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(largeIni(static_cast<int>(state.range(0)))) < 0) {
        state.SkipWithError("can't write the INI file");
        return;
    }
    file.close();
    int i = 0;
    for (auto _ : state) {
        const int section = i % static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(pb::ReadIniString(path, QStringLiteral("section%1").arg(section), "KEY7"));
        ++i;
    }
}
BENCHMARK(readManyKeys)->Arg(10)->Arg(100)->Arg(1000);

void writeOneKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(largeIni(static_cast<int>(state.range(0)))) < 0) {
        state.SkipWithError("can't write the INI file");
        return;
    }
    file.close();
    int i = 0;
    for (auto _ : state) {
        if (!pb::WriteIniString(path, "Section3", "Key7", QString::number(i++))) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(writeOneKey)->Arg(10)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
