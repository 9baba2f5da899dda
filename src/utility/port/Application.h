// What a program has around it: its start-up, command line, language, message texts and message handler.
#pragma once

#include "utility/Namespace.h"

#include <span>

namespace Utility {

// False while the program is already started. The paths are those of its settings in the registry.
bool StartApplication(const CUnicodeString& userPath, const CUnicodeString& machinePath);
void CleanApplication();
void SetAppTitle(const CUnicodeString& title);
const CUnicodeString& GetAppTitle();

// The process's arguments, quoted so that splitting gives them back.
CUnicodeString GetCommandLineW();

// Languages go by their locale identifiers, such as 1033. The index is -1 for an unknown one.
int FindLanguageIndex(uint32_t code);
void SetCurrentLanguageCode(uint32_t code);
uint32_t GetCurrentLanguageCode();

// Gives a message its text while it lives. The parameters are marked %1 to %9.
class CMessageText {
public:
    CMessageText(const CMessage& message, std::wstring_view text);
    CMessageText(const CMessageText&) = delete;
    CMessageText& operator=(const CMessageText&) = delete;
    ~CMessageText();

private:
    CMessage message;
};

// The identifier stands for a text that nobody has given.
CUnicodeString MessageText(const CMessage& message, std::span<const CUnicodeString> parameters = {});
CUnicodeString MessageText(const CException& exception);

enum TMessageFlags { MB_OK = 0, MB_OKCANCEL = 1, MB_ICONERROR = 16 };
enum TMessageAnswer { IDOK = 1, IDCANCEL = 2 };

// By default messages go to the standard error stream.
class CMessageHandler {
public:
    virtual ~CMessageHandler() = default;

    virtual TMessageAnswer ShowMessage(
        void* window, const CUnicodeString& text, const CUnicodeString& caption, int flags);
    virtual TMessageAnswer ShowMessageWithIcon(
        void* window, const CUnicodeString& text, const CUnicodeString& caption, int flags, void* icon);
    virtual void ShowWarning(const CException& exception);
    // The answer when there is nobody to ask.
    static TMessageAnswer GetDefaultReturnValue(int) { return IDOK; }
};

// Makes a handler the thread's current one until the end of the scope.
class CMessageHandlerSwitcher {
public:
    explicit CMessageHandlerSwitcher(CMessageHandler& handler);
    CMessageHandlerSwitcher(const CMessageHandlerSwitcher&) = delete;
    CMessageHandlerSwitcher& operator=(const CMessageHandlerSwitcher&) = delete;
    ~CMessageHandlerSwitcher();

private:
    CMessageHandler* previous;
};

// Shows the text through the current handler.
TMessageAnswer MessageBoxW(const CUnicodeString& text, int flags);
// Stops in the debugger, if one is attached.
void VexaBreakPoint();

} // namespace Utility
