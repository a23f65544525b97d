#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Google Benchmark with a Qt application object, so futures and live queries deliver.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
