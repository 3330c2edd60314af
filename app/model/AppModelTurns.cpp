#include "app/model/AppModel.hpp"

#include "app/model/Conversation.hpp"

namespace zoetra {

void AppModel::send(std::string message) { services_.conversation->send(std::move(message)); }

QCoro::Task<bool> AppModel::runTurn(SessionScope scope, std::string text, bool fromUser,
                                    std::optional<std::string> label)
{
    return services_.conversation->runTurn(std::move(scope), std::move(text), fromUser, std::move(label));
}

} // namespace zoetra
