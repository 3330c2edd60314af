/*
 * Launches a program through `QProcess::startDetached`, so the child keeps running after the local
 * `QProcess` object is destroyed on return.
 */
#include "kit/support/DetachedStart.hpp"

#include <QProcess>
#include <QProcessEnvironment>

namespace zoetra {

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment)
{
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    process.setArguments(list);
    QProcessEnvironment variables;
    for (const auto& [name, value] : environment)
        variables.insert(QString::fromStdString(name), QString::fromStdString(value));
    // This takes the place of our own environment instead of adding to it, so whatever the program
    // needs, such as `HOME`, must be in the map.
    process.setProcessEnvironment(variables);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace zoetra
