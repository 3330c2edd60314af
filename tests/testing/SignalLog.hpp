#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QSignalSpy>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zoetra::test {

/// Listens to every signal an object's own class declares (or those of
/// several objects, such as a model and its concerns) and tells which fired
/// since the last `clear`.
class SignalLog {
public:
    explicit SignalLog(const QObject& object) { listenTo(object); }
    explicit SignalLog(std::initializer_list<const QObject*> objects)
    {
        for (const QObject* object : objects)
            listenTo(*object);
    }

    /// The names of the signals that fired, in name order.
    std::set<std::string> fired() const
    {
        std::set<std::string> names;
        for (const auto& spy : spies_)
            if (!spy->isEmpty())
                names.insert(spy->signal().left(spy->signal().indexOf('(')).toStdString());
        return names;
    }

    void clear()
    {
        for (const auto& spy : spies_)
            spy->clear();
    }

private:
    void listenTo(const QObject& object)
    {
        const QMetaObject* meta = object.metaObject();
        for (int index = meta->methodOffset(); index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() == QMetaMethod::Signal)
                spies_.push_back(std::make_unique<QSignalSpy>(&object, method));
        }
    }

    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

} // namespace zoetra::test
