#pragma once

#include <stdexcept>
#include <string>

namespace zoetra {

/// The base of every failure the program reports. `description()` is the exact
/// text the user sees; `what()` returns the same text so that standard handlers
/// print something meaningful.
class Error : public std::exception {
public:
    explicit Error(std::string description) : description_(std::move(description)) {}

    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

} // namespace zoetra
