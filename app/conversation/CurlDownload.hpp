#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// Whether a shell command line is a plain curl download that web access may
/// allow on its own: `curl` with http(s) addresses and only options known to
/// send nothing of this machine and to write nowhere but standard output or,
/// with -o/--output, a file inside `projectRoot` once the links on its way are
/// followed (a relative name counts from the project, where the agent works).
/// Anything else, an unknown option included, is not: uploads (-T, -d, -F,
/// --json, -X POST, -H @file …), other writes (-O, --output-dir, -D, -c …),
/// every other option naming a local file (-K, -z, -b, -E, --trace, -w @file …),
/// shell expansions ($, ~, globs in the output name) and addresses other than
/// http(s) (file:, file:/etc/passwd, gopher://, ftp.host …).
/// Without a project only downloads to standard output pass.
bool isPlainCurlDownload(std::string_view command, const std::optional<std::filesystem::path>& projectRoot);

/// The files a plain curl download (as above) writes with -o/--output, as
/// the command line names them; none for any other command line.
std::vector<std::string> plainDownloadOutputs(std::string_view command, const std::filesystem::path& projectRoot);

} // namespace zoetra
