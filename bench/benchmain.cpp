#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <ctime>

// Google Benchmark with a Qt application object, so futures and live queries deliver.
int main(int argc, char **argv)
{
    // Dates are read and shown in local time: measure in a school's zone unless told otherwise.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", "Africa/Lagos");
#ifdef Q_OS_UNIX
    tzset();
#endif
    // Nothing here is shown: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
