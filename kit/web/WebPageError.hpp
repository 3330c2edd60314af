#pragma once

#include "kit/core/Error.hpp"
#include "kit/web/RendererStop.hpp"

#include <string>

namespace zoetra {

class NavigationError;

/// A failure of a web page or of the browser behind it. Every text the web
/// layer shows the user is made here.
class WebPageError : public Error {
public:
    using Error::Error;

    static WebPageError browserNotStarted(const std::string& reason)
    {
        return WebPageError("The browser could not be started: " + reason);
    }
    static WebPageError browserStopped() { return WebPageError("The browser stopped unexpectedly"); }
    static WebPageError browserNotAnswering(const std::string& method)
    {
        return WebPageError("The browser did not answer in time (" + method + ")");
    }
    static WebPageError protocol(const std::string& method, const std::string& message)
    {
        return WebPageError(method + " failed: " + message);
    }
    static WebPageError scriptTimedOut() { return WebPageError("The page did not finish the script in time"); }
    static NavigationError navigation(const std::string& url, const std::string& reason);
};

/// A script that threw or whose promise rejected; the text is the page's own
/// error text, such as "TypeError: x is not a function".
class ScriptError : public WebPageError {
public:
    using WebPageError::WebPageError;
};

/// A page that could not be opened; `reason()` is the browser's own text, such
/// as "net::ERR_CONNECTION_REFUSED".
class NavigationError : public WebPageError {
public:
    NavigationError(std::string description, std::string reason)
        : WebPageError(std::move(description)), reason_(std::move(reason))
    {
    }

    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

/// An operation of a page whose renderer ended under it (`WebPage::rendererStopped`).
class PageStopped : public WebPageError {
public:
    explicit PageStopped(RendererStop reason)
        : WebPageError(text(reason)), reason_(reason)
    {
    }

    RendererStop reason() const noexcept { return reason_; }

private:
    static std::string text(RendererStop reason)
    {
        switch (reason) {
        case RendererStop::outOfMemory:
            return "The page used too much memory";
        case RendererStop::notAnswering:
            return "The page stopped answering";
        case RendererStop::tooMuchData:
            return "The page took in more data than it may";
        case RendererStop::crashed:
            return "The page crashed";
        }
        return "The page was stopped";
    }

    RendererStop reason_;
};

inline NavigationError WebPageError::navigation(const std::string& url, const std::string& reason)
{
    return NavigationError("The page " + url + " could not be opened: " + reason, reason);
}

} // namespace zoetra
