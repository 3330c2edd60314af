#pragma once

#include "app/render/FrameRenderer.hpp"
#include "app/tools/RenderQueue.hpp"
#include "kit/web/WebPageError.hpp"
#include "kit/web/player/PlayerScripts.hpp"
#include "tests/testing/FakeWebPage.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zoetra::test {

/// Frame renderers for the tool host over scripted pages and a scripted build:
///
///     ScriptedRenderers renderers;
///     renderers.record->buildErrors["a"] = {"a.tsx:1:1: error"};
///     RenderQueue queue(renderers.factory());
///
/// The record notes every renderer made, every build, every scene loaded and
/// every time captured, across all pages; captures answer the queued images in
/// order (then frames filled green), and fail at the times listed in `failAt`.
class ScriptedRenderers {
public:
    struct Record {
        std::vector<QSize> renderersMade;
        std::vector<std::string> builds;
        std::vector<std::string> loads; ///< the module addresses' scene ids, in order
        std::vector<double> captures;   ///< the scene times asked for, in order
        std::map<std::string, std::vector<std::string>> buildErrors;
        std::vector<double> failAt;
        std::deque<QImage> images;
        std::shared_ptr<CaptureGate> gate;
        /// The PNG file every page sends as it is, when not empty.
        QByteArray pngFile;
    };

    std::shared_ptr<Record> record = std::make_shared<Record>();

    /// Renderers capturing `scale` × the video size.
    RenderQueue::MakeRenderer factory(double scale = 1) const
    {
        return [record = record, scale](int width, int height) {
            record->renderersMade.push_back(QSize(width, height));
            return std::make_unique<FrameRenderer>(
                width, height, scale, [record](QSize, double) { return page(record); },
                [record](Project, std::string sceneId) { return build(record, std::move(sceneId)); });
        };
    }

private:
    static QCoro::Task<std::vector<std::string>> build(std::shared_ptr<Record> record, std::string sceneId)
    {
        record->builds.push_back(sceneId);
        co_return record->buildErrors[sceneId];
    }

    static std::unique_ptr<WebPage> page(std::shared_ptr<Record> record)
    {
        auto made = std::make_unique<FakeWebPage>();
        FakeWebPage* fake = made.get();
        fake->gate = record->gate;
        fake->pngFile = record->pngFile;
        fake->onScript = [record](const FakeWebPage::Call& call) {
            if (call.script == PlayerScripts::loadScene) {
                const QString module = call.argument("module").toString();
                record->loads.push_back(module.section('/', 2).section(".mjs", 0, 0).toStdString());
            } else if (call.script == PlayerScripts::seekAndWait || call.script == PlayerScripts::seekAndCompare) {
                const double t = call.argument("t").toDouble();
                record->captures.push_back(t);
                for (const double failing : record->failAt)
                    if (std::abs(failing - t) < 1e-9)
                        throw ScriptError("TypeError: the frame failed");
            }
            return QJsonValue();
        };
        fake->onCapture = [record, fake](WebPage::ImageFormat) {
            fake->image = record->images.empty() ? QImage() : record->images.front();
            if (!record->images.empty())
                record->images.pop_front();
        };
        return made;
    }
};

} // namespace zoetra::test
