// A keyed list model follows a new list of rows by the fewest plain edits a
// view can follow row by row, never by a reset.
#include "app/views/kit/KeyedListModel.hpp"

#include "tests/testing/ModelEditLog.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

struct Named {
    std::string id;
    std::string name;
    const std::string& key() const { return id; }
    friend bool operator==(const Named&, const Named&) = default;
};

class NamedRows : public KeyedListModel<Named> {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QString::fromStdString(at(index.row()).name) : QVariant();
    }
    using KeyedListModel<Named>::follow;

    std::string keys() const
    {
        std::string joined;
        for (const Named& row : rows())
            joined += row.id;
        return joined;
    }
};

/// Rows named by their ids in upper case: "abc" → a "A", b "B", c "C".
std::vector<Named> named(const std::string& ids)
{
    std::vector<Named> rows;
    for (char id : ids)
        rows.push_back({std::string(1, id), std::string(1, char(std::toupper(id)))});
    return rows;
}

TEST(KeyedListModel, followsANewListByInsertionsRemovalsMovesAndChanges)
{
    struct Case {
        const char* name;
        std::vector<Named> wanted;
        std::vector<std::string> told;
        std::string keys;
        std::string start = "abc";
    };
    std::vector<Named> renamed = named("abc");
    renamed[1].name = "Bee";
    const Case cases[] = {
        {"nothing new", named("abc"), {}, "abc"},
        {"one appended", named("abcd"), {"insert 3-3"}, "abcd"},
        {"two inserted in the middle", named("axybc"), {"insert 1-2"}, "axybc"},
        {"the first removed", named("bc"), {"remove 0-0"}, "bc"},
        {"everything removed", {}, {"remove 0-2"}, ""},
        {"the last moved first", named("cab"), {"move 2 before 0"}, "cab"},
        {"the first moved last", named("bca"), {"move 0 before 3"}, "bca"},
        {"the first of five moved last", named("bcdea"), {"move 0 before 5"}, "bcdea", "abcde"},
        {"one moved two places down", named("acdbe"), {"move 1 before 4"}, "acdbe", "abcde"},
        {"one moved down past a new row", named("bxa"), {"remove 2-2", "move 1 before 0", "insert 1-1"}, "bxa"},
        {"one renamed", renamed, {"change 1-1"}, "abc"},
        {"a repeated key keeps its first place", named("abca"), {}, "abc"},
        {"removed, inserted and moved at once", named("dca"),
         {"remove 1-1", "insert 0-0", "move 1 before 3"}, "dca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedRows rows;
        rows.follow(named(c.start));
        test::ModelEditLog log(rows);
        rows.follow(c.wanted);
        EXPECT_EQ(log.take(), c.told);
        EXPECT_EQ(rows.keys(), c.keys);
        for (int row = 0; row < rows.rowCount(); ++row)
            EXPECT_EQ(rows.at(row), c.wanted[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

TEST(KeyedListModel, findsARowByItsKey)
{
    NamedRows rows;
    rows.follow(named("abc"));
    EXPECT_EQ(rows.find(std::string("c")), 2);
    EXPECT_EQ(rows.find(std::string("z")), -1);
}

} // namespace
} // namespace zoetra
