#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>

class QObject;

namespace zoetra {

/// The addresses `host` stands for: itself when it is an address, else what it
/// resolves to on Qt's lookup threads (whose answer Qt's host cache then gives
/// the connections to that name for a minute); none when it does not resolve
/// within `limit`. `context` bounds the life of the wait.
QCoro::Task<QList<QHostAddress>> lookUpHost(QString host, std::chrono::milliseconds limit, QObject* context);

} // namespace zoetra
