#include "app/conversation/CurlDownload.hpp"

#include "app/conversation/ExecutedPlaces.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Words = std::vector<std::string>;

/// The words of a simple command line as the shell would pass them, quotes
/// and backslashes taken away; none when the shell would do more than split
/// and unquote: expand a variable or a command, chain, pipe, redirect, or when
/// a quote is left open.
std::optional<Words> shellWords(std::string_view line)
{
    Words words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word.append(line.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '$' || line[i] == '`')
                    return std::nullopt;
                if (line[i] == '\\' && i + 1 < line.size() && std::string_view("\"\\").find(line[i + 1]) != std::string_view::npos)
                    ++i;
                word += line[i];
            }
            if (i == line.size())
                return std::nullopt;
        } else if (c == '\\') {
            if (++i == line.size() || line[i] == '\n')
                return std::nullopt;
            word += line[i];
        } else if (std::string_view("$`;&|<>()\n\r").find(c) != std::string_view::npos) {
            return std::nullopt;
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

/// Whether `word` starts with `prefix`, letters compared without case.
bool startsWithNoCase(std::string_view word, std::string_view prefix)
{
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return word.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), word.begin(),
                                                       [&](char a, char b) { return lower(a) == lower(b); });
}

/// An address curl fetches over http(s): one that says so, or a bare host
/// (with no ":" before its path, which "file:/etc/passwd" and "host:port"
/// have) whose name does not make curl guess another protocol ("ftp.a.io").
bool isWebAddress(const std::string& address)
{
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
        return true;
    if (address.empty() || address.substr(0, address.find('/')).find(':') != std::string::npos)
        return false;
    constexpr std::array guessedProtocols = {"ftp.", "dict.", "ldap.", "imap.", "smtp.", "pop3."};
    return std::none_of(guessedProtocols.begin(), guessedProtocols.end(),
                        [&address](std::string_view prefix) { return startsWithNoCase(address, prefix); });
}

/// Standard output, or a file inside the project once every link on its way
/// is followed: a link shipped in the project ("assets/home" to the user's
/// home) would carry the write out of it.
bool isOutputInsideProject(const std::string& name, const std::optional<std::filesystem::path>& projectRoot)
{
    if (name == "-")
        return true;
    // "~" and globs are the shell's to expand, to places not known here.
    if (!projectRoot || name.empty() || name.front() == '~' || name.find_first_of("*?[{") != std::string::npos)
        return false;
    return pathInsideProject(*projectRoot, name).has_value();
}

enum class Value { None, Any, Output, Method, Header, WriteOut, Address };

struct Option {
    char shortName; ///< 0 when the option has only a long name
    std::string_view longName;
    Value value;
};

/// The options a plain download may use; every other option needs the user.
constexpr std::array knownOptions = {
    Option{'s', "--silent", Value::None},       Option{'S', "--show-error", Value::None},
    Option{'L', "--location", Value::None},     Option{'f', "--fail", Value::None},
    Option{0, "--fail-with-body", Value::None}, Option{'i', "--include", Value::None},
    Option{'I', "--head", Value::None},         Option{'v', "--verbose", Value::None},
    Option{'k', "--insecure", Value::None},     Option{0, "--compressed", Value::None},
    Option{'g', "--globoff", Value::None},      Option{'#', "--progress-bar", Value::None},
    Option{'N', "--no-buffer", Value::None},    Option{'4', "--ipv4", Value::None},
    Option{'6', "--ipv6", Value::None},         Option{'0', "--http1.0", Value::None},
    Option{0, "--http1.1", Value::None},        Option{0, "--http2", Value::None},
    Option{'G', "--get", Value::None},          Option{0, "--create-dirs", Value::None},
    Option{0, "--no-progress-meter", Value::None},
    Option{'A', "--user-agent", Value::Any},    Option{'e', "--referer", Value::Any},
    Option{'r', "--range", Value::Any},         Option{'m', "--max-time", Value::Any},
    Option{'C', "--continue-at", Value::Any},
    Option{'Y', "--speed-limit", Value::Any},   Option{'y', "--speed-time", Value::Any},
    Option{0, "--connect-timeout", Value::Any}, Option{0, "--retry", Value::Any},
    Option{0, "--retry-delay", Value::Any},     Option{0, "--retry-max-time", Value::Any},
    Option{0, "--max-redirs", Value::Any},      Option{0, "--max-filesize", Value::Any},
    Option{0, "--limit-rate", Value::Any},      Option{'H', "--header", Value::Header},
    Option{'o', "--output", Value::Output},     Option{'X', "--request", Value::Method},
    Option{'w', "--write-out", Value::WriteOut}, Option{0, "--url", Value::Address},
};

const Option* optionNamed(std::string_view longName)
{
    const auto found = std::find_if(knownOptions.begin(), knownOptions.end(),
                                    [longName](const Option& option) { return option.longName == longName; });
    return found == knownOptions.end() ? nullptr : &*found;
}

const Option* optionLettered(char letter)
{
    const auto found = std::find_if(knownOptions.begin(), knownOptions.end(),
                                    [letter](const Option& option) { return option.shortName == letter; });
    return found == knownOptions.end() ? nullptr : &*found;
}

/// Whether an option's value keeps the download plain.
bool acceptsValue(Value kind, const std::string& value, const std::optional<std::filesystem::path>& projectRoot)
{
    switch (kind) {
    case Value::None:
    case Value::Any: return true;
    case Value::Output: return isOutputInsideProject(value, projectRoot);
    case Value::Method: return value == "GET" || value == "HEAD";
    case Value::Header: return !value.starts_with('@'); // "@file" sends a file's lines
    case Value::WriteOut: // "@file" reads the format from a file, "%output{file}" writes one
        return !value.starts_with('@') && value.find("output{") == std::string::npos;
    case Value::Address: return isWebAddress(value);
    }
    return false;
}

/// Reads the arguments after "curl": each option known and its value
/// accepted, each other word a web address.
class Arguments {
public:
    Arguments(const Words& words, const std::optional<std::filesystem::path>& projectRoot)
        : words_(words), projectRoot_(projectRoot)
    {
    }

    bool arePlain()
    {
        for (next_ = 1; next_ < words_.size();) {
            const std::string& word = words_[next_++];
            const bool plain = !word.starts_with('-')       ? isWebAddress(word)
                               : word.starts_with("--") ? longOptionIsPlain(word)
                                                        : letterClusterIsPlain(word);
            if (!plain)
                return false;
        }
        return true;
    }

    /// The output names read by `arePlain`, "-" included.
    const std::vector<std::string>& outputs() const { return outputs_; }

private:
    bool longOptionIsPlain(const std::string& word)
    {
        const Option* option = optionNamed(word);
        return option && (option->value == Value::None || valueIsPlain(option->value, std::nullopt));
    }

    /// "-sSLo name" or "-sSLoname": letters without values, then at most one
    /// letter whose value is the rest of the word or the next word.
    bool letterClusterIsPlain(const std::string& word)
    {
        if (word.size() < 2)
            return false;
        for (std::size_t i = 1; i < word.size(); ++i) {
            const Option* option = optionLettered(word[i]);
            if (!option)
                return false;
            if (option->value == Value::None)
                continue;
            const std::string rest = word.substr(i + 1);
            return valueIsPlain(option->value, rest.empty() ? std::nullopt : std::optional(rest));
        }
        return true;
    }

    /// Checks `attached`, or else takes the next word as the value.
    bool valueIsPlain(Value kind, const std::optional<std::string>& attached)
    {
        if (!attached && next_ == words_.size())
            return false;
        const std::string& value = attached ? *attached : words_[next_++];
        if (kind == Value::Output)
            outputs_.push_back(value);
        return acceptsValue(kind, value, projectRoot_);
    }

    const Words& words_;
    const std::optional<std::filesystem::path>& projectRoot_;
    std::size_t next_ = 1;
    std::vector<std::string> outputs_;
};

} // namespace

bool isPlainCurlDownload(std::string_view command, const std::optional<std::filesystem::path>& projectRoot)
{
    const std::optional<Words> words = shellWords(command);
    if (!words || words->empty() || words->front() != "curl")
        return false;
    return Arguments(*words, projectRoot).arePlain();
}

std::vector<std::string> plainDownloadOutputs(std::string_view command, const std::filesystem::path& projectRoot)
{
    const std::optional<Words> words = shellWords(command);
    if (!words || words->empty() || words->front() != "curl")
        return {};
    const std::optional<std::filesystem::path> root = projectRoot;
    Arguments arguments(*words, root);
    if (!arguments.arePlain())
        return {};
    std::vector<std::string> files = arguments.outputs();
    std::erase(files, "-");
    return files;
}

} // namespace zoetra
