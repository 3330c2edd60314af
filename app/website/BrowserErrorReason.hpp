#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The reason a page could not be opened, in words a person can act on: what
/// went wrong and what to try next, for the browser's own error names such as
/// "net::ERR_CONNECTION_REFUSED". An error it has no words for is named as the
/// browser gave it; a reason that is not a browser error name is kept as it is.
std::string browserErrorReason(std::string_view browserError);

} // namespace zoetra
