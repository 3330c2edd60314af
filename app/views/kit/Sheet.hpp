#pragma once

#include <QDialog>

class QScrollArea;

#include <functional>

namespace zoetra {

/// A sheet of the main window: a window-modal dialog over it whose content is
/// made afresh each time it is presented (so the content's own choices start
/// over), bound two-way to a flag. `bind` ties it to the flag: setting the
/// flag true presents the sheet, false closes it, and closing the sheet in any
/// way (its content's dismiss, Escape, the window's close button) sets the
/// flag false.
///
///   sheet->setContentFactory([&] { return new NewVideoSheet(availability, createVideo, files); });
///   sheet->bind([&] { return windowState.showingNewVideo(); },
///               [&](bool on) { windowState.showNewVideo(on); });
///   connect(&windowState, &WindowState::showingNewVideoChanged, sheet, &Sheet::follow);
///
/// The content closes its sheet with `Sheet::dismiss(this)`. The sheet takes
/// its content's size, and keeps within the screen: content taller or wider
/// than the screen's room scrolls.
class Sheet : public QDialog {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget*()>;

    explicit Sheet(QWidget* window);

    /// How the content is made; without a factory the sheet never opens.
    void setContentFactory(ContentFactory factory) { factory_ = std::move(factory); }
    void bind(std::function<bool()> flag, std::function<void(bool)> setFlag);
    /// Presents or closes the sheet as the flag now says.
    void follow();
    /// The content of the sheet now presented; null while closed.
    QWidget* content() const { return content_; }

    /// Closes the sheet that holds `content`.
    static void dismiss(QWidget* content);

protected:
    void done(int result) override;
    /// Tab goes through the sheet in reading order.
    bool focusNextPrevChild(bool next) override;
    /// The content asks for another size: the sheet follows it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present();
    /// Takes the content's size, as far as the screen holds it, and stays on the screen.
    void fit();

    ContentFactory factory_;
    std::function<bool()> flag_;
    std::function<void(bool)> setFlag_;
    QScrollArea* scroller_;
    QWidget* content_ = nullptr;
};

} // namespace zoetra
