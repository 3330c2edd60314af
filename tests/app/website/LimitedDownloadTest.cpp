#include "app/website/AddressScope.hpp"
#include "app/website/LimitedDownload.hpp"

#include "testing/FixtureSite.hpp"
#include "testing/RunTask.hpp"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

class LimitedDownloadTest : public ::testing::Test {
protected:
    std::optional<QByteArray> fetch(const std::string& address, LimitedDownload::AddressCheck mayConnect,
                                    LimitedDownload::Limits limits = {})
    {
        const QUrl url(QString::fromStdString(address));
        return test::runTask(
            LimitedDownload::fetch(std::make_shared<QNetworkAccessManager>(), url, limits, std::move(mayConnect)));
    }

    bool requested(const std::string& path) const
    {
        return std::any_of(site.requests.begin(), site.requests.end(),
                           [&path](const HTTPRequest& request) { return request.path == path; });
    }

    static bool anyAddress(const QHostAddress&) { return true; }

    test::FixtureSite site;
    const QByteArray logo = QByteArray(300, 'L');
};

TEST_F(LimitedDownloadTest, bodiesRedirectsAndTheirLimits)
{
    site.file("/logo.png", logo);
    site.file("/large.png", QByteArray(2000, 'x'));
    site.redirect("/once", "/logo.png");
    site.redirect("/twice", "/once");
    site.redirect("/to-file", "file:///etc/hostname");
    site.answers["/broken"] = HTTPResponse{500, {}, logo};
    site.answers["/nowhere"] = HTTPResponse{302, {}, logo};
    struct Case {
        const char* path;
        std::optional<QByteArray> body;
    };
    const Case cases[] = {
        {"/logo.png", logo},
        {"/once", logo},
        {"/twice", std::nullopt},   // one redirect too many
        {"/to-file", std::nullopt}, // a redirect out of the web
        {"/nowhere", std::nullopt}, // a redirect without a target
        {"/broken", std::nullopt},  // an HTTP error status, whatever its body
        {"/missing", std::nullopt},
        {"/large.png", std::nullopt},
    };
    LimitedDownload::Limits limits;
    limits.maximumRedirects = 1;
    limits.maximumBytes = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fetch(site.address(c.path), anyAddress, limits), c.body);
    }
    EXPECT_EQ(fetch("data:image/png;base64,TExM", anyAddress), QByteArray("LLL"));
    EXPECT_EQ(fetch("file:///etc/hostname", anyAddress), std::nullopt);
}

TEST_F(LimitedDownloadTest, aPublicSiteCannotFetchFromThisMachineALocalSiteCan)
{
    site.file("/logo.png", logo);
    const auto forSite = [](bool siteIsPublic) {
        return [siteIsPublic](const QHostAddress& address) { return AddressScope::mayFetch(address, siteIsPublic); };
    };

    EXPECT_EQ(fetch(site.address("/logo.png"), forSite(true)), std::nullopt);
    EXPECT_TRUE(site.requests.empty()) << "refused before connecting";
    EXPECT_EQ(fetch(site.address("/logo.png"), forSite(false)), logo);
}

TEST_F(LimitedDownloadTest, everyRedirectIsCheckedBeforeItIsFollowed)
{
    site.file("/logo.png", logo);
    site.redirect("/elsewhere", "/logo.png");
    // The first host passes; the one the redirect leads to stands for a local service.
    int checks = 0;
    const auto firstHostOnly = [&checks](const QHostAddress&) { return ++checks == 1; };

    EXPECT_EQ(fetch(site.address("/elsewhere"), firstHostOnly), std::nullopt);
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(requested("/elsewhere"));
    EXPECT_FALSE(requested("/logo.png"));

    EXPECT_EQ(fetch(site.address("/elsewhere"), anyAddress), logo);
    EXPECT_TRUE(requested("/logo.png"));
}

TEST_F(LimitedDownloadTest, aHostNameIsResolvedAndEachOfItsAddressesChecked)
{
    site.file("/logo.png", logo);
    QList<QHostAddress> checked;
    const auto refuseAll = [&checked](const QHostAddress& address) {
        checked << address;
        return false;
    };
    QUrl byName(QString::fromStdString(site.address("/logo.png")));
    byName.setHost(QStringLiteral("localhost"));

    EXPECT_EQ(fetch(byName.toString().toStdString(), refuseAll), std::nullopt);
    ASSERT_FALSE(checked.isEmpty());
    EXPECT_TRUE(checked.front().isLoopback()) << checked.front().toString().toStdString();
    EXPECT_TRUE(site.requests.empty());
    EXPECT_EQ(fetch("http://no-such-host.invalid/logo.png", anyAddress), std::nullopt) << "a name that doesn't resolve";
}

} // namespace
} // namespace zoetra
