#include "kit/web/VariantJSON.hpp"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(VariantJSON, keepsBooleansApartFromNumbers)
{
    EXPECT_EQ(jsonValueFromVariant(QVariant(true)), JSONValue(true));
    EXPECT_EQ(jsonValueFromVariant(QVariant(1)), JSONValue(1.0));
    EXPECT_EQ(jsonValueFromVariant(QVariant(1)).kind(), JSONValue::Kind::Number);
    EXPECT_EQ(jsonValueFromVariant(QVariant(2.5f)), JSONValue(2.5));
    EXPECT_EQ(jsonValueFromVariant(QVariant(qulonglong(7))), JSONValue(7));
}

TEST(VariantJSON, convertsTreesAndTurnsUnknownValuesIntoNull)
{
    const QVariantList list{QString("text"), 3, QVariant::fromValue(nullptr), QDateTime::currentDateTimeUtc(), QByteArray("raw")};
    EXPECT_EQ(jsonValueFromVariant(list), JSONValue::array({"text", 3, nullptr, nullptr, nullptr}));
    EXPECT_EQ(jsonValueFromVariant(QVariant()), JSONValue());

    const QVariantMap map{{"kind", "ready"}, {"size", QVariantMap{{"w", 640}}}, {"tags", QStringList{"a", "b"}}};
    EXPECT_EQ(jsonValueFromVariant(map),
              JSONValue::object({{"kind", "ready"}, {"size", JSONValue::object({{"w", 640}})}, {"tags", JSONValue::array({"a", "b"})}}));

    const QJsonObject json = QJsonDocument::fromJson(R"({"a": [true, 1, "x", null]})").object();
    EXPECT_EQ(jsonValueFromVariant(QVariant(json)), JSONValue::decode(R"({"a": [true, 1, "x", null]})"));
}

} // namespace
} // namespace zoetra
