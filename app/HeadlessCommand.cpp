#include "app/HeadlessCommand.hpp"

#include "kit/core/Error.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zoetra::HeadlessCommand {
namespace {

void write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string errorText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error.description();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

QCoro::Task<void> runAndQuit(std::function<QCoro::Task<void>()> task, int& status)
{
    try {
        co_await task();
        status = 0;
    } catch (...) {
        printError(errorText(std::current_exception()) + "\n");
        status = 1;
    }
    QCoreApplication::exit(status);
}

} // namespace

void runIfRequested(int argc, char** argv)
{
    runWebsiteImportIfRequested(argc, argv);
}

std::optional<std::vector<std::string>> argumentsAfter(const std::vector<std::string>& arguments,
                                                       std::string_view flag, size_t count)
{
    const auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end() || static_cast<size_t>(arguments.end() - found - 1) < count)
        return std::nullopt;
    return std::vector<std::string>(found + 1, found + 1 + static_cast<std::ptrdiff_t>(count));
}

void runMode(int argc, char** argv, std::function<QCoro::Task<void>()> task)
{
    // No window, no display: the modes need only the event loop.
    QCoreApplication application(argc, argv);
    int status = 1;
    QTimer::singleShot(0, &application, [&] { runAndQuit(std::move(task), status); });
    QCoreApplication::exec();
    std::exit(status);
}

void printOut(std::string_view text)
{
    write(stdout, text);
}

void printError(std::string_view text)
{
    write(stderr, text);
}

} // namespace zoetra::HeadlessCommand
