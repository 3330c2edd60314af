#include <QCoro/QCoroDBusPendingReply>
#include <QCoro/QCoroNetworkReply>
