/*
 * Turns the output of `git log` and `--name-only` listings back into values. A log is cut at its
 * record separators and each record at its field separators; a record that does not parse is
 * skipped without failing the rest. parseSteps takes the root tree off the front of a record's
 * first line and hands the remainder to parseCheckpoint, so both log formats depend on one field
 * order and have to change together with it.
 */
#include "kit/core/history/GitLog.hpp"

#include "kit/core/history/GitQuotedPath.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextSplitting.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/text/Utf8.hpp"

#include <algorithm>
#include <chrono>

namespace zoetra::gitLog {
namespace {

constexpr char fieldSeparator = '\x1f';
constexpr char recordSeparator = '\x1e';

/// The object id `path` has after a commit, from the commit's raw changes
/// (":<mode> <mode> <old id> <new id> <status>\t<path>" lines); empty when absent.
std::string stateInRawChanges(std::string_view changes, std::string_view path)
{
    for (const std::string& line : nonEmptyPieces(changes, '\n')) {
        // Git escapes a tab inside a path, so the first tab ends the metadata. The path is
        // unquoted before it is compared, since a name still in git's quotes would not match the
        // plain work-tree path.
        const auto tab = line.find('\t');
        if (!line.starts_with(':') || tab == std::string::npos || unquotedGitPath(line.substr(tab + 1)) != path)
            continue;
        // Cutting at the tab keeps spaces in the path out of the split. ":100644 100644 aaa bbb M"
        // gives five fields, with the colon still on the first, and index 3 is the new id "bbb".
        const std::vector<std::string> fields = nonEmptyPieces(std::string_view(line).substr(0, tab), ' ');
        if (fields.size() >= 4)
            return fields[3];
    }
    return {};
}

} // namespace

std::optional<Checkpoint> parseCheckpoint(std::string_view record)
{
    const std::string text = trimmingWhitespace(record);
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields must keep their place: a commit without trailers ends in two separators with
    // nothing after them, which still makes five fields, the last two empty.
    for (std::size_t end; (end = text.find(fieldSeparator, start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 5)
        return std::nullopt;
    const auto seconds = numbers::parseInteger(fields[1]);
    if (!seconds)
        return std::nullopt;
    const std::string scope = trimmingWhitespace(fields[4]);
    return Checkpoint{
        .id = fields[0],
        .message = utf8::repaired(fields[2]), // a commit made elsewhere may hold any bytes
        .date = std::chrono::sys_seconds(std::chrono::seconds(*seconds)),
        .source = sourceFromText(trimmingWhitespace(fields[3])),
        .scope = scope.empty() ? std::nullopt : std::optional(scope),
    };
}

std::vector<Checkpoint> parseCheckpoints(std::string_view log)
{
    std::vector<Checkpoint> checkpoints;
    for (const std::string& record : nonEmptyPieces(log, recordSeparator)) {
        if (std::optional<Checkpoint> checkpoint = parseCheckpoint(record))
            checkpoints.push_back(std::move(*checkpoint));
    }
    return checkpoints;
}

std::vector<undoChain::Step> parseSteps(std::string_view log, std::string_view path)
{
    std::vector<undoChain::Step> steps;
    for (const std::string& piece : nonEmptyPieces(log, recordSeparator)) {
        // Without raw changes there is no line feed; find then gives npos, and the minimum makes
        // the whole piece the header.
        const std::size_t headerEnd = std::min(piece.find('\n'), piece.size());
        const std::string_view header = std::string_view(piece).substr(0, headerEnd);
        const std::size_t treeEnd = header.find(fieldSeparator);
        if (treeEnd == std::string_view::npos)
            continue;
        std::optional<Checkpoint> checkpoint = parseCheckpoint(header.substr(treeEnd + 1));
        if (!checkpoint)
            continue;
        std::string state = path == "." ? std::string(header.substr(0, treeEnd))
                                        : stateInRawChanges(std::string_view(piece).substr(headerEnd), path);
        steps.push_back({std::move(*checkpoint), std::move(state)});
    }
    return steps;
}

std::vector<std::string> parsePaths(std::string_view listing)
{
    std::vector<std::string> paths;
    for (const std::string& line : nonEmptyPieces(listing, '\n'))
        paths.push_back(unquotedGitPath(line));
    return paths;
}

} // namespace zoetra::gitLog
