#pragma once

#include "app/notify/NotificationCentre.hpp"
#include "app/views/window/ReelcraftApp.hpp"

#include <functional>
#include <memory>

namespace zoetra {

class SettingsStore;
class ShellEnvironment;

/// What the program's entry made before the application existed, shared with
/// the command-line modes.
struct ProgramServices {
    SettingsStore& settings;
    std::shared_ptr<ShellEnvironment> shell;
    std::function<std::shared_ptr<NotificationCentre>()> notifications;
};

/// The one place where the program's real services are made: the model on
/// the system clock, Qt's audio output, the scene builder, the loopback tool
/// host, git histories, inotify, the file dialogs, the desktop, notifications
/// and PackageKit; and the windows' own: the Qt WebEngine preview page and the
/// exporter's options. Everything below receives what it uses.
///
///   QApplication application(argc, argv);
///   ReelcraftApp app(application, composeApplication({settings, shell, notifications}));
ReelcraftApp::Parts composeApplication(const ProgramServices& program);

} // namespace zoetra
