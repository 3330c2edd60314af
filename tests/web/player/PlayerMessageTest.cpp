#include "kit/web/player/PlayerMessage.hpp"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <unordered_set>

namespace zoetra {
namespace {

std::optional<PlayerMessage> parse(const char* json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return PlayerMessage::parse(document.array().at(0));
}

using Event = PreviewEvent;

TEST(PlayerMessage, readsEachMessageAsBothWebViewsDo)
{
    struct Case {
        const char* body;
        std::optional<PlayerMessage> expected;
    };
    const Case cases[] = {
        {R"({"type":"ready"})", PlayerMessage{PlayerMessage::Ready{}}},
        {R"({"type":"ready","extra":1})", PlayerMessage{PlayerMessage::Ready{}}},
        {R"({"type":"error","message":"m","stack":"s"})", PlayerMessage{PlayerMessage::Error{"m\ns"}}},
        {R"({"type":"error","stack":"only stack"})", PlayerMessage{PlayerMessage::Error{"only stack"}}},
        {R"({"type":"error","message":"m","stack":7})", PlayerMessage{PlayerMessage::Error{"m"}}},
        {R"({"type":"error","message":"","stack":"s"})", PlayerMessage{PlayerMessage::Error{"\ns"}}},
        {R"({"type":"error"})", PlayerMessage{PlayerMessage::Error{""}}},
        {R"({"type":"select","layer":"title"})", PlayerMessage{Event::Select{"title"}}},
        {R"({"type":"select"})", PlayerMessage{Event::Select{std::nullopt}}},
        {R"({"type":"select","layer":3})", PlayerMessage{Event::Select{std::nullopt}}},
        {R"({"type":"select","layer":"title","global":true})", PlayerMessage{Event::Select{LayerRef("title", true)}}},
        {R"({"type":"select","layer":"title","global":false})", PlayerMessage{Event::Select{LayerRef("title", false)}}},
        {R"({"type":"select","layer":"title","global":"yes"})", PlayerMessage{Event::Select{"title"}}},
        {R"({"type":"edit","layer":"title"})", PlayerMessage{Event::EditText{"title"}}},
        {R"({"type":"edit","layer":"title","global":true})", PlayerMessage{Event::EditText{LayerRef("title", true)}}},
        {R"({"type":"edit"})", std::nullopt},
        {R"({"type":"edit","layer":null})", std::nullopt},
        {R"({"type":"selection","layer":"a","rect":{"x":1,"y":2,"width":3,"height":4}})",
         PlayerMessage{Event::SelectionBounds{"a", QRectF(1, 2, 3, 4)}}},
        {R"({"type":"selection","layer":"a","rect":{"x":10,"width":50}})",
         PlayerMessage{Event::SelectionBounds{"a", QRectF(10, 0, 50, 0)}}},
        {R"({"type":"selection","layer":"a","rect":{"y":2,"width":3,"height":4}})",
         PlayerMessage{Event::SelectionBounds{"a", std::nullopt}}},
        {R"({"type":"selection","layer":"a","rect":{"x":1,"y":"2"}})", PlayerMessage{Event::SelectionBounds{"a", std::nullopt}}},
        {R"({"type":"selection","layer":"a"})", PlayerMessage{Event::SelectionBounds{"a", std::nullopt}}},
        {R"({"type":"selection","layer":"a","global":true,"rect":{"x":1}})",
         PlayerMessage{Event::SelectionBounds{LayerRef("a", true), QRectF(1, 0, 0, 0)}}},
        {R"({"type":"selection","layer":"a","global":false})",
         PlayerMessage{Event::SelectionBounds{LayerRef("a", false), std::nullopt}}},
        {R"({"type":"selection","rect":{"x":1}})", std::nullopt},
        {R"({"type":"layerTypes","types":["text"]})", PlayerMessage{Event::LayerTypes{}}},
        {R"({"type":"layerTypes"})", PlayerMessage{Event::LayerTypes{}}},
        {R"({"type":"layerTypes","types":{"text":{"fill":true},"shape":3}})", PlayerMessage{Event::LayerTypes{}}},
        {R"({"type":"unknown"})", std::nullopt},
        {R"({"type":5})", std::nullopt},
        {R"({"kind":"ready"})", std::nullopt},
        {R"("ready")", std::nullopt},
        {R"(["ready"])", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(parse(c.body), c.expected);
    }
}

TEST(PlayerMessage, layerTypesReadFillAndParameterDeclarations)
{
    const auto message = parse(R"({"type":"layerTypes","types":{
        "text":{"fill":false,"params":[{"key":"fontSize","kind":"number","default":48},{"key":"bad"}]},
        "background":{"fill":true},
        "odd":{"fill":"yes","params":{"key":"x"}}}})");
    ASSERT_TRUE(message);
    const auto& types = std::get<Event::LayerTypes>(message->value).types;
    ASSERT_EQ(types.size(), 3u);
    EXPECT_FALSE(types.at("text").fill);
    ASSERT_EQ(types.at("text").params.size(), 1u);
    EXPECT_EQ(types.at("text").params[0].key, "fontSize");
    EXPECT_EQ(types.at("text").params[0].kind, ParamSpec::Kind::number);
    EXPECT_TRUE(types.at("background").fill);
    EXPECT_TRUE(types.at("background").params.empty());
    EXPECT_FALSE(types.at("odd").fill) << "a fill that is not a boolean is false";
    EXPECT_TRUE(types.at("odd").params.empty()) << "params that are not a list declare nothing";
}

TEST(LayerTypeInfo, equalValuesHashAlike)
{
    const LayerTypeInfo a{true, {ParamSpec::make("size", ParamSpec::Kind::number, "Size")}};
    LayerTypeInfo b = a;
    std::unordered_set<LayerTypeInfo> set{a, b};
    EXPECT_EQ(set.size(), 1u);
    b.fill = false;
    EXPECT_NE(a, b);
    set.insert(b);
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace zoetra
