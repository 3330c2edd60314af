#pragma once

#include "app/views/stage/KeyboardMap.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace zoetra {
class AppModel;

/// The main window's keyboard map at work: an application event filter that
/// sees every key press (and its shortcut override) before the focused widget
/// does, asks `keyboardMap::decide` what the key means, and either acts on the
/// model and swallows the key or lets it through untouched. A focused text
/// field or control (a picker, list, row or button) keeps the keys it uses
/// itself. Keys of other windows always go through.
///
///   new KeyboardShortcuts(model, mainWindow);   // lives as long as the window
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    /// Watches the application's keys for `window`, and ends with it.
    KeyboardShortcuts(AppModel& model, QWidget& window);
    ~KeyboardShortcuts() override;

    /// What the keys see now: the focused field and the selected layer.
    keyboardMap::Context context() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* receiver) const;
    void perform(const keyboardMap::Action& action);
    /// The selected layer when it has this id, else the layer the id names.
    LayerRef named(const std::string& layerId) const;

    AppModel& model_;
    QPointer<QWidget> window_;
};

} // namespace zoetra
