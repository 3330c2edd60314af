#include "kit/web/player/PlayerMessage.hpp"

#include "kit/web/VariantJSON.hpp"

#include <QJsonObject>

namespace zoetra {

namespace {

std::optional<std::string> text(const QJsonObject& body, const char* member)
{
    const QJsonValue value = body.value(QLatin1String(member));
    if (!value.isString())
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<QRectF> rectangle(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject rect = value.toObject();
    for (auto member = rect.begin(); member != rect.end(); ++member)
        if (!member.value().isDouble())
            return std::nullopt;
    if (!rect.contains(QLatin1String("x")))
        return std::nullopt;
    return QRectF(rect.value(QLatin1String("x")).toDouble(), rect.value(QLatin1String("y")).toDouble(0),
                  rect.value(QLatin1String("width")).toDouble(0), rect.value(QLatin1String("height")).toDouble(0));
}

/// The layer a message names: its "layer" text, and its list when "global" is a
/// boolean (true for a whole-video layer). Pages that send no "global" name the
/// layer by id alone.
std::optional<LayerRef> layerRef(const QJsonObject& body)
{
    const auto id = text(body, "layer");
    if (!id)
        return std::nullopt;
    const QJsonValue global = body.value(QLatin1String("global"));
    return LayerRef(*id, global.isBool() ? std::optional(global.toBool()) : std::nullopt);
}

PreviewEvent::LayerTypes layerTypes(const QJsonValue& value)
{
    PreviewEvent::LayerTypes announced;
    if (!value.isObject())
        return announced;
    const QJsonObject types = value.toObject();
    for (auto type = types.begin(); type != types.end(); ++type)
        if (!type.value().isObject())
            return announced;
    for (auto type = types.begin(); type != types.end(); ++type) {
        const QJsonObject declaration = type.value().toObject();
        LayerTypeInfo info;
        info.fill = declaration.value(QLatin1String("fill")).toBool(false);
        info.params = ParamSpec::list(jsonValueFromVariant(declaration.value(QLatin1String("params")).toVariant()));
        announced.types.emplace(type.key().toStdString(), std::move(info));
    }
    return announced;
}

} // namespace

std::optional<PlayerMessage> PlayerMessage::parse(const QJsonValue& message)
{
    if (!message.isObject())
        return std::nullopt;
    const QJsonObject body = message.toObject();
    const auto type = text(body, "type");
    if (!type)
        return std::nullopt;
    if (*type == "ready")
        return PlayerMessage{Ready{}};
    if (*type == "error") {
        const auto message = text(body, "message");
        const auto stack = text(body, "stack");
        std::string joined = message.value_or("");
        if (message && stack)
            joined += "\n";
        return PlayerMessage{Error{joined + stack.value_or("")}};
    }
    if (*type == "select")
        return PlayerMessage{PreviewEvent::Select{layerRef(body)}};
    if (*type == "edit") {
        if (const auto layer = layerRef(body))
            return PlayerMessage{PreviewEvent::EditText{*layer}};
        return std::nullopt;
    }
    if (*type == "selection") {
        if (const auto layer = layerRef(body))
            return PlayerMessage{PreviewEvent::SelectionBounds{*layer, rectangle(body.value(QLatin1String("rect")))}};
        return std::nullopt;
    }
    if (*type == "layerTypes")
        return PlayerMessage{layerTypes(body.value(QLatin1String("types")))};
    return std::nullopt;
}

} // namespace zoetra
