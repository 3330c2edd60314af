#pragma once

#include "app/website/WebsiteImporter.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/DocumentChange.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// What the model does to project folders when it opens or creates them, or
/// brings music or a website's brand into them: the installer, the music
/// importer and the website importer in the program, recording stand-ins in
/// tests. Each throws its failure.
struct ProjectOperations {
    /// Installs the agent guides into a project folder; returns a line for
    /// each instruction file it left as it was, saying why.
    std::function<std::vector<std::string>(const std::filesystem::path& root)> installGuides;
    /// Creates the sample project at a folder that does not exist yet.
    std::function<void(const std::filesystem::path& destination)> createSample;
    /// Creates a new project folder from a brief and an optional logo file.
    std::function<void(const std::filesystem::path& root, const Brief& brief,
                       const std::optional<std::filesystem::path>& logo)>
        createProject;
    /// Imports a music file into a project: its copy, analysis and waveform;
    /// returns the documents it wrote.
    std::function<QCoro::Task<DocumentChanges>(std::filesystem::path music, std::filesystem::path root)> importMusic;

    /// Reads the website at an address, saving its logo into a project folder.
    std::function<QCoro::Task<WebsiteImporter::Reading>(QUrl address, std::filesystem::path root)> readWebsite;
    /// Asks an agent once for the art direction's prose from a website's
    /// findings, and why its reply gave none when it gave none.
    std::function<QCoro::Task<ArtDirectorProse::ProseReading>(
        WebsiteFindings findings, std::shared_ptr<const AgentHarness> harness, AgentInstallation installation)>
        writeProse;

    /// The installer's and the importers' own operations.
    static ProjectOperations real();
};

} // namespace zoetra
