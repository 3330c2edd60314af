#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace zoetra::fuzz {

/// Derives new inputs from seed inputs by random byte edits: flipping a bit,
/// inserting, deleting or duplicating a run of bytes, and splicing in a run of
/// another seed. The sequence depends only on the seed number, so a run is
/// repeated exactly by running it again.
class Mutator {
public:
    Mutator(std::vector<std::string> seeds, std::uint64_t seed);

    /// The next input: mostly a seed, else an earlier input, with one to three edits.
    std::string next();

private:
    void mutate(std::string& input);
    void flipBit(std::string& input);
    void insertBytes(std::string& input);
    void deleteBytes(std::string& input);
    void duplicateRun(std::string& input);
    void spliceSeed(std::string& input);

    std::size_t below(std::size_t bound);
    char interestingByte();

    std::vector<std::string> seeds_;
    /// The latest inputs, edited further so that edits pile up.
    std::vector<std::string> recent_;
    std::size_t nextRecent_ = 0;
    std::mt19937_64 random_;
};

} // namespace zoetra::fuzz
