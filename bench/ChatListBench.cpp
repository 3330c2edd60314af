// One item appended to the chat on screen and the list repainted, in a chat of
// 2,000 items beside one of 20; and opening such a chat. Chats are never
// trimmed, so the long chat must stay within a 60 Hz frame too. Offscreen.
#include "app/views/chat/ChatList.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace zoetra {
namespace {

constexpr double frameAt60Hz = 1.0 / 60;
const std::string dot = " \u00B7 ";

QApplication& application()
{
    static int argc = 1;
    static char program[] = "ChatListBench";
    static char* argv[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit, the Qt globals its destructor needs are gone
    // already, and the run would end in a crash.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

/// A project chat of `count` items made of whole turns: the message, a
/// narration, three tool steps, the answer in Markdown and the status line.
std::vector<ChatItem> chatOf(int count)
{
    using Kind = ChatItem::Kind;
    const ChatItem turn[] = {
        ChatItem::make(Kind::user, "Make the headline pop a bit more and slow the fade", "Headline"),
        ChatItem::make(Kind::assistant, "I'll look at the scene first."),
        ChatItem::make(Kind::tool, "Read" + dot + "scene.json"),
        ChatItem::make(Kind::tool, "Edit" + dot + "Headline.tsx"),
        ChatItem::make(Kind::tool, "mcp__zoetra__render_frame" + dot + "intro"),
        ChatItem::make(Kind::assistant, "The headline is now **larger** and eases in over `0.6 s`; the fade is "
                                        "slower so the second line lands on the downbeat."),
        ChatItem::make(Kind::status, "13s" + dot + "$0.05"),
    };
    std::vector<ChatItem> chat;
    for (int index = 0; index < count; ++index) {
        ChatItem item = turn[index % std::size(turn)];
        item.id = ChatItem::make(item.kind, "").id;
        chat.push_back(item);
    }
    return chat;
}

/// The project chat on screen in a list 360 × 700, laid out and painted.
struct ShownChat {
    explicit ShownChat(int count) : chat(chatOf(count))
    {
        application();
        test::runTask(rig.model().agentAvailability().detect());
        rig.model().setChatScope(ChatScope::project);
        rig.model().conversation().restore({{}, {{"project", chat}}});
        list = std::make_unique<ChatList>(chatConcerns(rig.model()));
        list->resize(360, 700);
        list->show();
        settle();
    }
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    std::vector<ChatItem> chat;
    test::ModelRig rig;
    std::unique_ptr<ChatList> list;
};

void reportAgainstFrame(benchmark::State& state)
{
    state.counters["frames_per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frameAt60Hz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void appendAndRepaint(benchmark::State& state)
{
    ShownChat shown(static_cast<int>(state.range(0)));
    const auto answer = ChatItem::make(ChatItem::Kind::assistant, "One more answer with **bold** words.");
    int appended = 0;
    for (auto _ : state) {
        shown.rig.model().conversation().append(ChatItem::make(answer.kind, answer.text), "project");
        ShownChat::settle();
        shown.list->repaint();
        if (++appended == 50) {
            state.PauseTiming();
            shown.rig.model().conversation().restore({{}, {{"project", shown.chat}}});
            ShownChat::settle();
            appended = 0;
            state.ResumeTiming();
        }
    }
    reportAgainstFrame(state);
}
BENCHMARK(appendAndRepaint)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void openChat(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        ShownChat shown(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(shown.list.get());
    }
    reportAgainstFrame(state);
}
BENCHMARK(openChat)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zoetra
