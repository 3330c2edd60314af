#pragma once

#include "kit/web/ChromiumPage.hpp"
#include "kit/web/ZoetraSchemeHandler.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/OutsideProbe.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace zoetra::test {

/// The player page in headless Chromium, serving a project, with the page's
/// messages collected as they arrive.
class Player {
public:
    /// Opens the page at `size` and waits for its "ready"; a capturing player
    /// also sets the page's capture flag, as the renderer does. A player whose
    /// page may go outside keeps only the page's own limits, even on a site of
    /// this machine.
    Player(const std::filesystem::path& project, QSize size, bool capture = true, bool outsideRequests = false)
        : size_(size)
    {
        ChromiumPage::Options options;
        options.viewport = size;
        options.capture = capture;
        options.outsideRequests = outsideRequests;
        if (outsideRequests)
            options.browser.extraArguments = localSiteReachable;
        page_ = std::make_unique<ChromiumPage>(options);
        page_->schemeHandler().projectRoot = project;
        QObject::connect(page_.get(), &WebPage::messageReceived,
                         [this](const QJsonValue& body) { messages.append(body.toObject()); });
        runTask(page_->load(ZoetraSchemeHandler::playerPage()));
        waitFor("ready");
        if (capture)
            runTask(page_->runScript(PlayerScripts::setCaptureFlag));
    }

    /// The first message of `type`, waiting for it up to `limit`.
    QJsonObject waitFor(const QString& type, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        QJsonObject found;
        const auto arrived = [&] {
            for (const QJsonObject& message : messages)
                if (message.value("type") == type) {
                    found = message;
                    return true;
                }
            return false;
        };
        if (!waitUntil(arrived, limit))
            ADD_FAILURE() << "no \"" << type.toStdString() << "\" message";
        return found;
    }

    QList<QJsonObject> messagesOf(const QString& type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& message : messages)
            if (message.value("type") == type)
                found.append(message);
        return found;
    }

    QJsonValue run(const QString& script, const WebPage::Arguments& arguments = {})
    {
        return runTask(page_->runScript(script, arguments));
    }

    void load(const QString& module, const QString& timing)
    {
        run(PlayerScripts::loadScene, {{"module", module}, {"timing", timing}});
    }

    QJsonArray seekAndWait(double t)
    {
        return run(PlayerScripts::seekAndWait, {{"t", t}}).toArray();
    }

    /// The frame at t, once no render hold is pending.
    QImage frameAt(double t)
    {
        EXPECT_EQ(seekAndWait(t), QJsonArray{});
        return runTask(page_->capture(size_));
    }

    QList<QJsonObject> messages;

private:
    QSize size_;
    std::unique_ptr<ChromiumPage> page_;
};

} // namespace zoetra::test
