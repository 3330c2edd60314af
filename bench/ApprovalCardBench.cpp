// An approval card made, laid out and painted for a command of one line of
// 1 KiB beside one of 1 MiB, and 1 MiB in lines of 80: the card shows a
// bounded part of a long command, so the three take about the same time,
// within a 60 Hz frame. Offscreen.
#include "app/views/chat/ApprovalCard.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace zoetra {
namespace {

constexpr double frameAt60Hz = 1.0 / 60;

QApplication& application()
{
    static int argc = 1;
    static char program[] = "ApprovalCardBench";
    static char* argv[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit, the Qt globals its destructor needs are gone
    // already, and the run would end in a crash.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

/// A command of `bytes` characters, broken into lines of `lineLength` (0: one line).
std::string commandOf(std::size_t bytes, std::size_t lineLength)
{
    std::string command = "echo ";
    while (command.size() < bytes)
        command += (lineLength > 0 && command.size() % lineLength == lineLength - 1) ? '\n' : 'x';
    return command;
}

void showCard(benchmark::State& state)
{
    application();
    PendingApproval approval;
    approval.id = "1";
    approval.tool = "Bash";
    approval.summary = commandOf(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        ApprovalCard card(approval, "Intro", [] {}, [](bool, bool) {});
        card.resize(360, card.sizeHint().height());
        card.show();
        QApplication::processEvents();
        card.repaint();
    }
    state.counters["frames_per_card"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frameAt60Hz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(showCard)
    ->ArgNames({"bytes", "line"})
    ->Args({1 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 80})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace zoetra
