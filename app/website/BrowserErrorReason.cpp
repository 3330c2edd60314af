#include "app/website/BrowserErrorReason.hpp"

#include <array>

namespace zoetra {
namespace {

constexpr std::string_view errorPrefix = "net::ERR_";

constexpr std::string_view noSuchServer = "no server goes by that name. Check the address for typing mistakes.";
constexpr std::string_view notAnAddress = "that is not an address a browser can open. Check it for typing mistakes.";
constexpr std::string_view refused =
    "the server turned the connection away. Check the address, or try again once the site is up.";
constexpr std::string_view tooSlow = "the server took too long to answer. Try again later.";
constexpr std::string_view brokeOff = "the connection to the server broke off. Try again in a moment.";
constexpr std::string_view noInternet =
    "this computer isn't connected to the internet. Check its connection and try again.";
constexpr std::string_view unreachable =
    "the server can't be reached from this network. Check the computer's connection and try again.";
constexpr std::string_view proxy = "the proxy server didn't pass the page on. Check the proxy settings and try again.";
constexpr std::string_view untrusted =
    "the site's secure connection can't be trusted. Check that the address is the site's own.";
/// A server that answers a secure request with plain text: most often a plain
/// http site reached through the "https://" a typed address is given.
constexpr std::string_view notSecure =
    "the site didn't answer the secure connection; it may speak only plain http. Try the address starting with "
    "http://.";
constexpr std::string_view unsafePort =
    "browsers don't open web pages on the port that address names. Use the site's usual address, without the port "
    "number.";
constexpr std::string_view redirectLoop =
    "the site keeps sending the browser from one address to the next. Try the address of its home page.";
constexpr std::string_view unreadableAnswer = "the server's answer isn't a page that can be read. Try again later.";
constexpr std::string_view notAPage =
    "the address leads to a download or an empty answer, not to a web page. Give the address of the site's home "
    "page.";

struct Wording {
    /// The error's name after "net::ERR_"; one ending in "*" stands for every name that starts so.
    std::string_view name;
    std::string_view reason;
};

constexpr std::array wordings{
    Wording{"NAME_NOT_RESOLVED", noSuchServer},
    Wording{"NAME_RESOLUTION_FAILED", noSuchServer},
    Wording{"DNS_*", noSuchServer},
    Wording{"INVALID_URL", notAnAddress},
    Wording{"ADDRESS_INVALID", notAnAddress},
    Wording{"CONNECTION_REFUSED", refused},
    Wording{"CONNECTION_TIMED_OUT", tooSlow},
    Wording{"TIMED_OUT", tooSlow},
    Wording{"CONNECTION_RESET", brokeOff},
    Wording{"CONNECTION_CLOSED", brokeOff},
    Wording{"CONNECTION_ABORTED", brokeOff},
    Wording{"CONNECTION_FAILED", brokeOff},
    Wording{"EMPTY_RESPONSE", brokeOff},
    Wording{"NETWORK_CHANGED", brokeOff},
    Wording{"INTERNET_DISCONNECTED", noInternet},
    Wording{"ADDRESS_UNREACHABLE", unreachable},
    Wording{"PROXY_*", proxy},
    Wording{"TUNNEL_CONNECTION_FAILED", proxy},
    Wording{"SSL_PROTOCOL_ERROR", notSecure},
    Wording{"CERT_*", untrusted},
    Wording{"SSL_*", untrusted},
    Wording{"UNSAFE_PORT", unsafePort},
    Wording{"TOO_MANY_REDIRECTS", redirectLoop},
    Wording{"INVALID_RESPONSE", unreadableAnswer},
    Wording{"INVALID_HTTP_RESPONSE", unreadableAnswer},
    Wording{"CONTENT_DECODING_FAILED", unreadableAnswer},
    Wording{"HTTP2_*", unreadableAnswer},
    Wording{"ABORTED", notAPage},
};

bool names(std::string_view pattern, std::string_view name)
{
    if (pattern.ends_with('*'))
        return name.starts_with(pattern.substr(0, pattern.size() - 1));
    return name == pattern;
}

} // namespace

std::string browserErrorReason(std::string_view browserError)
{
    if (!browserError.starts_with(errorPrefix))
        return std::string(browserError);
    const std::string_view name = browserError.substr(errorPrefix.size());
    for (const Wording& wording : wordings)
        if (names(wording.name, name))
            return std::string(wording.reason);
    return "the browser gave the error " + std::string(browserError) + ". Check the address and try again.";
}

} // namespace zoetra
