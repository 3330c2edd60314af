// What the window manager does with the sheets of the main window: where the
// X server sends the keys when a dialog opens over a sheet, with and without
// a compositor, and whether the window's own close reaches a window that a
// sheet blocks.
#include "app/views/export/ExportSheet.hpp"
#include "app/views/kit/Sheet.hpp"

#include "testing/AppOnScreen.hpp"
#include "testing/Compositor.hpp"
#include "testing/WidgetShots.hpp"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Kind = VideoExporter::State::Kind;

/// A connection of the test's own to the X server, as another program (the
/// window manager, a screenshot tool) has.
class OwnConnection {
public:
    OwnConnection() : connection_(xcb_connect(nullptr, nullptr), xcb_disconnect) {}
    xcb_connection_t* get() const { return connection_.get(); }

    xcb_atom_t atom(const char* name) const
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
            xcb_intern_atom_reply(get(), xcb_intern_atom(get(), 0, std::uint16_t(std::strlen(name)), name), nullptr),
            std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    /// The window the X server sends the keys to now.
    xcb_window_t inputFocus() const
    {
        const std::unique_ptr<xcb_get_input_focus_reply_t, void (*)(void*)> reply(
            xcb_get_input_focus_reply(get(), xcb_get_input_focus(get()), nullptr), std::free);
        return reply ? reply->focus : xcb_window_t{XCB_NONE};
    }

    /// What the window manager sends a window whose close button was pressed.
    void askToClose(const QWidget& window) const
    {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = xcb_window_t(window.winId());
        request.type = atom("WM_PROTOCOLS");
        request.data.data32[0] = atom("WM_DELETE_WINDOW");
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(get(), 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
        xcb_flush(get());
    }

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection_;
};

QFileDialog* openFileDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class SheetsOnScreen : public test::AppOnScreen {
protected:
    // The application goes first: its windows move the keyboard as they close.
    void TearDown() override { app.reset(); }

    ContentView& content() { return *app->mainWindow().content(); }
    ExportSheet* exportSheet() { return qobject_cast<ExportSheet*>(content().exportSheet()->content()); }

    OwnConnection x11;
};

TEST_F(SheetsOnScreen, theSaveDialogOfTheExportSheetTakesTheKeysEachTimeItOpens)
{
    for (const bool composing : {false, true}) {
        SCOPED_TRACE(composing ? "a desktop that composes" : "a plain X desktop");
        std::optional<test::Compositor> compositor;
        if (composing)
            compositor.emplace();
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("opening " + std::to_string(round + 1));
            // As after a finished export: the sheet shows the movie saved, and "Done" closes it.
            content().exporter().setState({Kind::finished, 1, home.sample().parent_path() / "Movie.mp4", {}});
            content().setExporting(true);
            ASSERT_TRUE(test::waitUntil([&] { return exportSheet() && exportSheet()->isVisible(); }));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(content().exportSheet()));
            test::clickAsThePointerDoes(*exportSheet()->button(exportSheetPlan::Button::done));
            ASSERT_TRUE(test::waitUntil([&] { return !content().exportSheet()->isVisible(); }));

            content().setExporting(true);
            ASSERT_TRUE(test::waitUntil([&] { return exportSheet() && exportSheet()->isVisible(); }));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(content().exportSheet()));
            test::clickAsThePointerDoes(*exportSheet()->button(exportSheetPlan::Button::exportMovie));
            QFileDialog* dialog = nullptr;
            ASSERT_TRUE(test::waitUntil([&] { return (dialog = openFileDialog()) != nullptr; }));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_TRUE(test::waitUntil([&] { return x11.inputFocus() == xcb_window_t(dialog->winId()); }, 5s))
                << "the X server sends the keys to the dialog, not to " << x11.inputFocus();
            EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == dialog; }, 5s));
            test::screenshot(*app->mainWindow().window(), QStringLiteral("export-save-dialog-%1-%2")
                                                               .arg(composing ? "composed" : "plain")
                                                               .arg(round + 1));
            dialog->reject();
            ASSERT_TRUE(test::waitUntil([&] { return openFileDialog() == nullptr; }));
            EXPECT_TRUE(test::waitUntil([&] {
                return x11.inputFocus() == xcb_window_t(content().exportSheet()->winId());
            }, 5s)) << "the sheet has the keys back";
            test::clickAsThePointerDoes(*exportSheet()->button(exportSheetPlan::Button::cancel));
            ASSERT_TRUE(test::waitUntil([&] { return !content().exportSheet()->isVisible(); }));
        }
    }
}

TEST_F(SheetsOnScreen, theWindowManagersCloseReachesTheMainWindowUnderASheet)
{
    content().setExporting(true);
    ASSERT_TRUE(test::waitUntil([&] { return exportSheet() && exportSheet()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content().exportSheet()));
    x11.askToClose(app->mainWindow());
    EXPECT_TRUE(test::waitUntil([&] { return !app->mainWindow().isVisible(); }, 10s))
        << "the close button of the main window closes it with the sheet up";
}

} // namespace
} // namespace zoetra
