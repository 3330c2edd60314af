#pragma once

#include "app/views/window/MainWindow.hpp"

#include <QPointer>

#include <functional>
#include <memory>
#include <string_view>

class QApplication;

namespace zoetra {

class AppModel;
class FileDialogs;
class QuitGate;
class SettingsStore;
class TimerSource;

/// The application with its windows, once per process, made after the
/// command-line modes had their chance: the one `AppModel` that the
/// composition root built on the program's real services, the light look, and
/// the main window on that model with its menus and the window's exporter.
/// Windows come and go; the model lives as long as this object.
///
///   QApplication application(argc, argv);
///   ReelcraftApp app(application, composeApplication({settings, shell, notifications}));
///   app.start();
///   return QApplication::exec();
class ReelcraftApp {
public:
    /// What the application is made of, built by the composition root.
    struct Parts {
        SettingsStore& settings;
        /// The clock the model runs on, which paces the welcome flow too.
        std::shared_ptr<TimerSource> timers;
        std::unique_ptr<AppModel> model;
        std::shared_ptr<FileDialogs> fileDialogs;
        ContentServices content;
    };

    /// Set by the first-run flow once it is finished; absent reads as false.
    static constexpr std::string_view onboardingKey = "onboarding.completed";
    /// The main window's frame, kept once the onboarding is completed.
    static constexpr std::string_view geometryKey = "window.main.geometry";

    ReelcraftApp(QApplication& application, Parts parts);
    /// Keeps the main window's frame when the onboarding is completed.
    ~ReelcraftApp();

    AppModel& model() { return *model_; }
    MainWindow& mainWindow() { return *mainWindow_; }

    /// The first-run window, made when it is first wanted: the welcome flow
    /// unless replaced (none: the main window opens on a first run too).
    void setWelcomeWindow(std::function<QWidget*()> make) { makeWelcome_ = std::move(make); }
    /// The open welcome window, else null.
    QWidget* welcomeWindow() const { return welcome_; }
    /// The open settings window, else null.
    QWidget* settingsWindow() const { return settingsWindow_; }

    /// Opens the window the settings ask for: the main window (at its kept
    /// frame, else 1440 × 900) once the onboarding is completed, else the
    /// welcome window. Showing the main window launches the model and opens
    /// the last project, or the sample.
    void start();
    /// Brings the welcome window to the front, making it when it is not open.
    void showWelcome();
    /// Brings the settings window to the front, making it when it is not open.
    void showSettings();

private:
    bool onboardingCompleted() const;
    /// The welcome flow in a window of its own, at its content's size.
    QWidget* makeWelcomeFlow();
    /// Shows the main window at its kept frame once the onboarding is completed.
    void showMainWindow();

    SettingsStore& settings_;
    std::shared_ptr<TimerSource> timers_;
    std::shared_ptr<FileDialogs> fileDialogs_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<MainWindow> mainWindow_;
    /// The end waits for the model's last work; it goes before the model.
    std::unique_ptr<QuitGate> quitGate_;
    std::function<QWidget*()> makeWelcome_;
    QPointer<QWidget> welcome_;
    QPointer<QWidget> settingsWindow_;
};

} // namespace zoetra
