// zoetra_fuzz: a bounded, repeatable mutation fuzzer.
//
//   zoetra_fuzz [--iterations N] [--seed S] [target...]
//
// Runs each named target (every registered one when none is named) on N
// inputs derived from its corpus with the given seed, and prints how many
// inputs each tried. The bound is a count, not a time, so a run does the same
// work on every machine and a failure repeats with the same arguments. Exits
// 1 with the failing input (as an escaped string) when a target fails.

#include "fuzz/FuzzTarget.hpp"
#include "fuzz/Mutator.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zoetra::fuzz {
namespace {

namespace fs = std::filesystem;

struct Options {
    std::uint64_t iterations = 10000;
    std::uint64_t seed = 1;
    std::vector<std::string> names;
};

Options optionsFrom(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--iterations" || argument == "--seed") && i + 1 < argc)
            (argument == "--iterations" ? options.iterations : options.seed) = std::strtoull(argv[++i], nullptr, 10);
        else
            options.names.emplace_back(argument);
    }
    return options;
}

/// The files of a corpus folder, in name order so that runs repeat.
std::vector<std::string> corpus(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZOETRA_FUZZ_CORPUS_DIR) / folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const fs::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    return seeds;
}

std::string escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        }
    }
    return out;
}

/// Runs one target; false when an input failed it.
bool run(const Target& target, const Options& options)
{
    Mutator mutator(corpus(target.corpus), options.seed);
    std::uint64_t tried = 0;
    for (; tried < options.iterations; ++tried) {
        const std::string input = mutator.next();
        try {
            target.run(input);
        } catch (const std::exception& error) {
            std::cout << target.name << ": input " << tried + 1 << " failed: " << error.what() << "\n  input: \""
                      << escaped(input) << "\"" << std::endl;
            return false;
        }
    }
    std::cout << target.name << ": " << tried << " inputs tried (seed " << options.seed << ")" << std::endl;
    return true;
}

} // namespace

std::vector<Target>& targets()
{
    static std::vector<Target> registered;
    return registered;
}

} // namespace zoetra::fuzz

int main(int argc, char** argv)
{
    using namespace zoetra::fuzz;
    const Options options = optionsFrom(argc, argv);
    bool passed = true;
    for (const Target& target : targets())
        if (options.names.empty() || std::find(options.names.begin(), options.names.end(), target.name) != options.names.end())
            passed = run(target, options) && passed;
    for (const std::string& name : options.names) {
        if (std::none_of(targets().begin(), targets().end(), [&](const Target& target) { return target.name == name; })) {
            std::cout << "no fuzz target named " << name << std::endl;
            passed = false;
        }
    }
    return passed ? 0 : 1;
}
