#pragma once

#include "kit/support/SceneBuilding.hpp"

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
    };

    explicit FakeSceneBuilder(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    QCoro::Task<BuildResult> build(std::string sceneId, std::filesystem::path projectRoot) const override
    {
        record_->builds.push_back(sceneId);
        BuildResult result;
        result.sceneId = sceneId;
        result.output = projectRoot / ".zoetra/build" / (sceneId + ".mjs");
        result.errors = record_->errors[sceneId];
        co_return result;
    }

private:
    std::shared_ptr<Record> record_;
};

} // namespace zoetra::test
