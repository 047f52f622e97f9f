// Time from creating Tilmo's windows to the first redraw of the sample,
// offscreen. Reported, not a goal: it is dominated by the windowing system.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fstream>

#include "tools/SampleVram.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace {
// Each iteration takes the windows through a whole life, from the start arguments to their
// destruction, and reports its own time.
void BM_StartToFirstRedraw(benchmark::State& state)
{
    // One folder serves all iterations, both for the sample and as the path given to InitUnits.
    QTemporaryDir dir;
    const QString file = dir.filePath("sample.vram");
    const auto bytes = sample::MakeSampleVram();
    std::ofstream(file.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tilmo::SetStartArguments({file.toStdString()});
        tilmo::InitUnits((dir.path() + "/").toStdString());
        tilmo::CreateWindows();
        tilmo::Form_Main->show();
        // Showing the window only queues work, so events are pumped, up to 5 ms a call, until the
        // window reports that it is done.
        while (!tilmo::Form_Main->StartupDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Read before DestroyWindows, so the teardown is not counted.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        tilmo::DestroyWindows();
    }
}
}  // namespace

BENCHMARK(BM_StartToFirstRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Must precede QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
