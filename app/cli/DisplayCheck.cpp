#include "app/cli/DisplayCheck.hpp"

namespace zoetra::DisplayCheck {
namespace {

/// The platforms Qt is told to try, in order: the last "-platform" argument's
/// value, else QT_QPA_PLATFORM's; entries separated by ";", each with its
/// options after ":". Empty when none is chosen.
QStringList chosenPlatforms(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments.at(i) == QLatin1String("-platform") || arguments.at(i) == QLatin1String("--platform"))
            chosen = arguments.at(i + 1);
    QStringList platforms;
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    return platforms;
}

/// The variable naming the display server a platform connects to; none for a
/// platform that draws without one.
std::optional<QString> displayVariable(const QString& platform)
{
    if (platform.startsWith(QLatin1String("xcb")))
        return QStringLiteral("DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("WAYLAND_DISPLAY");
    return std::nullopt;
}

} // namespace

std::optional<std::string> missingDisplay(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QStringList platforms = chosenPlatforms(arguments, environment);
    if (platforms.isEmpty())
        platforms = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    QStringList unset;
    for (const QString& platform : platforms) {
        const std::optional<QString> variable = displayVariable(platform);
        if (!variable || !environment.value(*variable).isEmpty())
            return std::nullopt;
        if (!unset.contains(*variable))
            unset << *variable;
    }
    const QString what = unset.size() == 1 ? unset.front() + QStringLiteral(" is not set")
                                           : QStringLiteral("neither ") + unset.join(QStringLiteral(" nor ")) +
                                                 QStringLiteral(" is set");
    return what.toStdString() + ", so the window cannot open; the command-line modes need no display (see reelcraft --help)";
}

} // namespace zoetra::DisplayCheck
