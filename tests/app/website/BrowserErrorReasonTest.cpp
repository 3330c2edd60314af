#include "app/website/BrowserErrorReason.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(BrowserErrorReason, saysWhatWentWrongAndWhatToTryInsteadOfTheBrowsersErrorName)
{
    struct Case {
        const char* error;
        const char* reason;
    };
    const Case cases[] = {
        {"net::ERR_CONNECTION_REFUSED",
         "the server turned the connection away. Check the address, or try again once the site is up."},
        {"net::ERR_UNSAFE_PORT",
         "browsers don't open web pages on the port that address names. Use the site's usual address, without the "
         "port number."},
        {"net::ERR_NAME_NOT_RESOLVED", "no server goes by that name. Check the address for typing mistakes."},
        {"net::ERR_DNS_TIMED_OUT", "no server goes by that name. Check the address for typing mistakes."},
        {"net::ERR_CONNECTION_TIMED_OUT", "the server took too long to answer. Try again later."},
        {"net::ERR_CONNECTION_RESET", "the connection to the server broke off. Try again in a moment."},
        {"net::ERR_INTERNET_DISCONNECTED",
         "this computer isn't connected to the internet. Check its connection and try again."},
        {"net::ERR_CERT_DATE_INVALID",
         "the site's secure connection can't be trusted. Check that the address is the site's own."},
        {"net::ERR_SSL_VERSION_OR_CIPHER_MISMATCH",
         "the site's secure connection can't be trusted. Check that the address is the site's own."},
        // What a plain http server gives a secure request, as "127.0.0.1:8871" typed without its scheme does.
        {"net::ERR_SSL_PROTOCOL_ERROR",
         "the site didn't answer the secure connection; it may speak only plain http. Try the address starting with "
         "http://."},
        {"net::ERR_TOO_MANY_REDIRECTS",
         "the site keeps sending the browser from one address to the next. Try the address of its home page."},
        {"net::ERR_ABORTED",
         "the address leads to a download or an empty answer, not to a web page. Give the address of the site's "
         "home page."},
        {"net::ERR_BLOCKED_BY_RESPONSE",
         "the browser gave the error net::ERR_BLOCKED_BY_RESPONSE. Check the address and try again."},
        {"no answer in time", "no answer in time"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(browserErrorReason(c.error), c.reason) << c.error;
}

} // namespace
} // namespace zoetra
