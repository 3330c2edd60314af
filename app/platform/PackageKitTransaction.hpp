#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantList>
#include <QCoro/QCoroTask>

#include <vector>

namespace zoetra {

/// One transaction of PackageKit, the system's package service: the daemon
/// makes it, it runs one method, names packages as it goes and finishes.
///
///   const auto result = co_await PackageKitTransaction::run(bus, "GetUpdates", {quint64(2)});
///   if (result.succeeded) for (const auto& package : result.packages) ...
class PackageKitTransaction : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool succeeded = false;
        /// No package service on the bus.
        bool serviceMissing = false;
        /// The package ids ("name;version;arch;data") the transaction named, in order.
        std::vector<QString> packages{};
        /// When it did not succeed: the service's words.
        QString error{};
    };

    /// Makes a transaction on `bus`, runs `method` with `arguments` on it and
    /// resolves once it finished (or the service went away).
    static QCoro::Task<Result> run(QDBusConnection bus, QString method, QVariantList arguments);

    /// The package's name in a package id.
    static QString name(const QString& packageId);
    /// The package's version in a package id.
    static QString version(const QString& packageId);

signals:
    void ended();

private slots:
    void takePackage(uint info, const QString& packageId, const QString& summary);
    void takeError(uint code, const QString& details);
    void finish(uint exit, uint runtime);
    void serviceGone();

private:
    Result result_;
    bool finished_ = false;
};

} // namespace zoetra
