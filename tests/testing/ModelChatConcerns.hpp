#pragma once

#include "app/model/AppModel.hpp"
#include "app/views/chat/ChatConcerns.hpp"

namespace zoetra::test {

/// The model's concerns the chat's views draw from, as the sidebar hands them down.
inline ChatConcerns chatConcerns(AppModel& model)
{
    return {model.conversation(), model.windowState(), model.selection(),
            model.timing(), model.generation(), model.agentAvailability()};
}

} // namespace zoetra::test
