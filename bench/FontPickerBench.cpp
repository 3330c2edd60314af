// Opening the font picker: the installed families read and sorted, the list
// built, and the popover's first screenful painted, with every family this
// machine has installed beside a scripted machine of 600 families. Opening
// must fit within one 60 Hz frame (16.7 ms). Offscreen.
#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/fonts/SystemFontBackEnd.hpp"
#include "app/views/kit/AnchoredPopover.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace zoetra {
namespace {

constexpr double frameAt60Hz = 1.0 / 60;

QApplication& application()
{
    static int argc = 1;
    static char program[] = "FontPickerBench";
    static char* argv[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

/// The desktop's fonts, with the installed families multiplied to `count` names when given.
class ManyFamilies : public SystemFontBackEnd {
public:
    explicit ManyFamilies(int count) : count_(count) {}
    QStringList installedFamilies() override
    {
        const QStringList installed = SystemFontBackEnd::installedFamilies();
        if (count_ == 0)
            return installed;
        QStringList many;
        for (int index = 0; index < count_; ++index)
            many << installed[index % installed.size()] + QStringLiteral(" %1").arg(count_ - index);
        return many;
    }

private:
    int count_;
};

/// A fresh library (so the families are read and sorted anew), the picker
/// opened and its popover painted once.
void openPicker(benchmark::State& state)
{
    application();
    const int count = int(state.range(0));
    std::size_t rows = 0;
    for (auto _ : state) {
        FontLibrary library(std::make_shared<ManyFamilies>(count));
        FontPicker picker(
            library, nullptr, [](const std::filesystem::path&) { return std::optional<std::string>(); },
            [](const QString&) {});
        picker.resize(200, 26);
        picker.setValue(QStringLiteral("DejaVu Sans"));
        picker.toggle();
        benchmark::DoNotOptimize(picker.list()->grab());
        rows = picker.listView()->items().size();
        picker.list()->close();
        QApplication::processEvents();
    }
    state.SetLabel(count == 0 ? "every installed family" : "scripted families");
    state.counters["rows"] = double(rows);
    state.counters["frames_per_open"] = benchmark::Counter(
        double(state.iterations()) * frameAt60Hz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(openPicker)->ArgName("families")->Arg(0)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zoetra
