#pragma once

#include "kit/resources/ZoetraResources.hpp"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zoetra::test {

/// Bundles scene `id` of the project at `root` into `.zoetra/build/<id>.mjs`
/// with esbuild and the scene builds' command line: an entry module that
/// re-exports every source file of components/ and of the scene's folder, the
/// five runtime modules left external. Returns esbuild's error output, empty on
/// success.
inline std::string bundleScene(const std::filesystem::path& root, const std::string& id)
{
    namespace fs = std::filesystem;
    const fs::path build = root / ".zoetra/build";
    fs::create_directories(build);
    std::vector<std::string> sources;
    for (const fs::path& folder : {root / "components", root / "scenes" / id}) {
        std::vector<std::string> found;
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                const std::string extension = entry.path().extension().string();
                if (entry.is_regular_file() && (extension == ".tsx" || extension == ".ts" || extension == ".jsx" || extension == ".js"))
                    found.push_back(fs::relative(entry.path(), root).generic_string());
            }
        }
        std::sort(found.begin(), found.end());
        sources.insert(sources.end(), found.begin(), found.end());
    }
    std::string entry = sources.empty() ? "export {}\n" : "";
    for (size_t i = 0; i < sources.size(); ++i)
        entry += "export * as m" + std::to_string(i) + " from \"./../../" + sources[i] + "\"\n";
    std::ofstream(build / (id + ".entry.ts"), std::ios::binary) << entry;

    QStringList arguments{QString::fromStdString((build / (id + ".entry.ts")).string()),
                          "--bundle", "--format=esm", "--jsx=automatic", "--target=safari18",
                          QString::fromStdString("--outfile=" + (build / (id + ".mjs")).string()),
                          "--log-level=error", "--color=false", "--sourcemap=inline",
                          "--loader:.png=dataurl", "--loader:.jpg=dataurl", "--loader:.svg=text"};
    for (const char* external : {"react", "react/jsx-runtime", "react-dom", "react-dom/client", "@zoetra/runtime"})
        arguments << QStringLiteral("--external:%1").arg(external);
    QProcess esbuild;
    esbuild.setWorkingDirectory(QString::fromStdString(root.string()));
    esbuild.start(QString::fromStdString(ZoetraResources::esbuild().string()), arguments);
    if (!esbuild.waitForFinished(60000))
        return "esbuild did not finish";
    const std::string errors = esbuild.readAllStandardError().toStdString();
    return esbuild.exitCode() == 0 ? std::string() : (errors.empty() ? "esbuild failed" : errors);
}

} // namespace zoetra::test
