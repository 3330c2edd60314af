#include "kit/web/VariantJSON.hpp"

#include "kit/core/json/JSONText.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

namespace zoetra {
namespace {

constexpr int maximumDepth = jsontext::maximumDepth;

JSONValue converted(const QVariant& value, int depth);

template <typename Map>
JSONValue convertedMap(const Map& map, int depth)
{
    JSONValue::Object members;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        members.insert_or_assign(it.key().toStdString(), converted(it.value(), depth + 1));
    return JSONValue(std::move(members));
}

JSONValue converted(const QVariant& value, int depth)
{
    if (depth > maximumDepth)
        return JSONValue();
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return JSONValue();
    case QMetaType::Bool:
        return JSONValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return JSONValue(value.toDouble());
    case QMetaType::QString:
        return JSONValue(value.toString().toStdString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        JSONValue::Array elements;
        for (const QVariant& element : value.toList())
            elements.push_back(converted(element, depth + 1));
        return JSONValue(std::move(elements));
    }
    case QMetaType::QVariantMap:
        return convertedMap(value.toMap(), depth);
    case QMetaType::QVariantHash:
        return convertedMap(value.toHash(), depth);
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return converted(value.value<QJsonValue>().toVariant(), depth);
    default:
        return JSONValue();
    }
}

} // namespace

JSONValue jsonValueFromVariant(const QVariant& value)
{
    return converted(value, 0);
}

} // namespace zoetra
