#pragma once

#include "kit/support/SceneBuilding.hpp"

#include "kit/support/Completion.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zoetra::test {

/// A bundler that writes nothing: it records each build and answers with the
/// errors set for the scene (none by default).
class FakeSceneBuilder : public SceneBuilding {
public:
    struct Record {
        std::vector<std::string> builds;
        std::map<std::string, std::vector<std::string>> errors;
        /// Per scene, gates the next builds wait at (one each, in order) until
        /// the test completes them; the errors are read when a build ends.
        std::map<std::string, std::deque<Completion<Done>>> gates;
        std::function<void(const std::string&)> note = [](const std::string&) {};
    };

    explicit FakeSceneBuilder(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    QCoro::Task<BuildResult> build(std::string sceneId, std::filesystem::path projectRoot) const override
    {
        record_->builds.push_back(sceneId);
        record_->note("build " + sceneId);
        const auto record = record_;
        if (auto& gates = record->gates[sceneId]; !gates.empty()) {
            const Completion<Done> waiting = gates.front();
            gates.pop_front();
            co_await waiting;
        }
        BuildResult result;
        result.sceneId = sceneId;
        result.output = projectRoot / ".zoetra/build" / (sceneId + ".mjs");
        result.errors = record->errors[sceneId];
        co_return result;
    }

private:
    std::shared_ptr<Record> record_;
};

} // namespace zoetra::test
