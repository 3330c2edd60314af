#include "app/website/AddressScope.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(AddressScopeTest, localAddressesInEveryFormAreNotPublic)
{
    struct Case {
        const char* address;
        bool isPublic;
    };
    const Case cases[] = {
        {"127.0.0.1", false},
        {"127.255.255.254", false},
        {"10.0.0.1", false},
        {"10.255.255.255", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"172.32.0.1", true},
        {"172.15.255.255", true},
        {"192.168.1.1", false},
        {"192.169.0.1", true},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"100.127.255.255", false},
        {"100.128.0.1", true},
        {"100.63.255.255", true},
        {"0.0.0.0", false},
        {"0.1.2.3", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"8.8.8.8", true},
        {"93.184.216.34", true},
        {"::", false},
        {"::1", false},
        {"fc00::1", false},
        {"fd12:3456:789a::1", false},
        {"fe80::1", false},
        {"fe80::1%1", false},
        {"febf::1", false},
        {"ff02::1", false},
        {"2001:4860:4860::8888", true},
        {"2606:4700::1111", true},
        {"::ffff:127.0.0.1", false},
        {"::ffff:10.1.2.3", false},
        {"::ffff:192.168.0.1", false},
        {"::ffff:169.254.169.254", false},
        {"::ffff:100.64.0.1", false},
        {"::ffff:0.0.0.0", false},
        {"::ffff:8.8.8.8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QHostAddress address{QString::fromLatin1(c.address)};
        ASSERT_FALSE(address.isNull());
        EXPECT_EQ(AddressScope::isPublic(address), c.isPublic);
    }
    EXPECT_FALSE(AddressScope::isPublic(QHostAddress())) << "no address at all";
}

TEST(AddressScopeTest, aPublicSiteMayFetchOnlyFromPublicAddressesALocalSiteFromAny)
{
    const QHostAddress publicFile(QStringLiteral("93.184.216.34"));
    const QHostAddress metadataService(QStringLiteral("169.254.169.254"));
    const QHostAddress mappedLoopback(QStringLiteral("::ffff:127.0.0.1"));

    EXPECT_TRUE(AddressScope::mayFetch(publicFile, true));
    EXPECT_FALSE(AddressScope::mayFetch(metadataService, true));
    EXPECT_FALSE(AddressScope::mayFetch(mappedLoopback, true));
    EXPECT_TRUE(AddressScope::mayFetch(publicFile, false));
    EXPECT_TRUE(AddressScope::mayFetch(metadataService, false));
    EXPECT_TRUE(AddressScope::mayFetch(mappedLoopback, false));
}

} // namespace
} // namespace zoetra
