// Tells what the process is busy with for as long as the object lives. Messages nest like scopes, but may end in any
// order, and may be made and read on any thread.
#pragma once

#include <paginax/platform/base/Containers.h>

class CStatusMessage {
public:
    explicit CStatusMessage(Vexo::CUnicodeString text);
    CStatusMessage(const CStatusMessage&) = delete;
    CStatusMessage& operator=(const CStatusMessage&) = delete;
    ~CStatusMessage() noexcept(false);

    // The text of the newest live message; empty when there is none.
    static Vexo::CUnicodeString GetLastMessageText();

private:
    const Vexo::CUnicodeString text;
};
