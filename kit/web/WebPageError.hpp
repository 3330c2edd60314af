#pragma once

#include "kit/core/Error.hpp"

#include <string>

namespace zoetra {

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
    static WebPageError navigation(const std::string& url, const std::string& reason)
    {
        return WebPageError("The page " + url + " could not be opened: " + reason);
    }
};

/// A script that threw or whose promise rejected; the text is the page's own
/// error text, such as "TypeError: x is not a function".
class ScriptError : public WebPageError {
public:
    using WebPageError::WebPageError;
};

} // namespace zoetra
