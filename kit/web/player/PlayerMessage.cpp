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
        return PlayerMessage{PreviewEvent::Select{text(body, "layer")}};
    if (*type == "edit") {
        if (const auto layer = text(body, "layer"))
            return PlayerMessage{PreviewEvent::EditText{*layer}};
        return std::nullopt;
    }
    if (*type == "selection") {
        if (const auto layer = text(body, "layer"))
            return PlayerMessage{PreviewEvent::SelectionBounds{*layer, rectangle(body.value(QLatin1String("rect")))}};
        return std::nullopt;
    }
    if (*type == "layerTypes")
        return PlayerMessage{layerTypes(body.value(QLatin1String("types")))};
    return std::nullopt;
}

} // namespace zoetra
