#include "kit/analysis/neural/TensorFile.hpp"
#include "testing/TensorBytes.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zoetra::neural {
namespace {

const std::vector<test::NamedTensor> twoTensors = {
    {"a.weight", {2, 3}, {1, 2, 3, 4, 5, 6}},
    {"scalar", {}, {7.5f}},
};

TEST(TensorFile, readsNamesShapesAndRowMajorValues)
{
    const TensorFile file = TensorFile::parse(test::tensorFileBytes(twoTensors));
    EXPECT_TRUE(file.contains("a.weight"));
    EXPECT_FALSE(file.contains("a"));
    EXPECT_EQ(file.shape("a.weight"), (Shape{2, 3}));
    EXPECT_EQ(file.take("a.weight", {2, 3}), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(file.take("scalar", {}), (std::vector<float>{7.5f}));
}

TEST(TensorFile, askingForAnotherShapeOrAMissingNameNamesTheTensor)
{
    const TensorFile file = TensorFile::parse(test::tensorFileBytes(twoTensors));
    try {
        file.take("a.weight", {3, 2});
        FAIL();
    } catch (const TensorFileError& error) {
        EXPECT_EQ(error.description(), "The model file is not valid: tensor 'a.weight' has shape [2, 3], expected [3, 2]");
    }
    try {
        file.take("b.weight", {1});
        FAIL();
    } catch (const TensorFileError& error) {
        EXPECT_EQ(error.description(), "The model file is not valid: tensor 'b.weight' is missing");
    }
}

struct DamagedCase {
    const char* what;
    std::string bytes;
};

std::vector<DamagedCase> damagedFiles()
{
    const std::string good = test::tensorFileBytes(twoTensors);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"empty", ""},
        {"other magic", "PK\x03\x04" + good.substr(4)},
        {"newer version", test::tensorFileBytes(twoTensors, 2)},
        {"cut in the header", good.substr(0, 14)},
        {"cut in a name", good.substr(0, 22)},
        {"cut in the values", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"duplicate name", test::tensorFileBytes({twoTensors[0], twoTensors[0]})},
        {"empty name", test::tensorFileBytes({{"", {1}, {1}}})},
        {"not a number", test::tensorFileBytes({{"x", {2}, {1, nan}}})},
        {"huge shape", test::tensorFileBytes({{"x", {65536, 65536, 65536}, {}}})},
        {"rank 9", test::tensorFileBytes({{"x", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1}}})},
    };
}

TEST(TensorFile, refusesDamagedFilesWithAnErrorInsteadOfReadingPastTheEnd)
{
    for (const DamagedCase& damaged : damagedFiles()) {
        SCOPED_TRACE(damaged.what);
        EXPECT_THROW(TensorFile::parse(damaged.bytes), TensorFileError);
    }
}

} // namespace
} // namespace zoetra::neural
