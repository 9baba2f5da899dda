#include "toolset/runtime/StatusMessage.h"

#include <mutex>
#include <vector>

namespace {

// The texts of the live messages, oldest first.
constinit std::vector<const Vexo::CUnicodeString*> messages;
constinit std::mutex guard;

} // namespace

CStatusMessage::CStatusMessage(Vexo::CUnicodeString text)
    : text(std::move(text))
{
    const std::lock_guard lock(guard);
    messages.push_back(&this->text);
}

CStatusMessage::~CStatusMessage() noexcept(false)
{
    const std::lock_guard lock(guard);
    const auto removedCount = std::erase(messages, &text);
    VEXO_ASSUME(removedCount == 1);
}

Vexo::CUnicodeString CStatusMessage::GetLastMessageText()
{
    const std::lock_guard lock(guard);
    return messages.empty() ? Vexo::CUnicodeString() : *messages.back();
}
