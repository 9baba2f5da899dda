/*
 * Holds the state a program has one of: settings paths, title, language and message texts. These
 * are shared by the whole process, whereas the message handler belongs to a thread and is swapped
 * by CMessageHandlerSwitcher. A message travels from its identifier through the table of texts to
 * the current handler, or to a default one that prints it.
 */
#include "utility/port/Application.h"

#include <paginax/platform/base/Text.h>

#include <unicode/uloc.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <span>
#include <utility>

namespace Utility {
namespace {

constexpr uint32_t americanEnglish = 1033;

struct CApplicationState {
    bool IsStarted = false;
    CUnicodeString UserPath;
    CUnicodeString MachinePath;
    CUnicodeString Title;
    uint32_t LanguageCode = americanEnglish;
} application;

thread_local CMessageHandler* currentHandler = nullptr;

// Being created on first use, the table is ready for CMessageText objects with static lifetime and
// outlives them. Its keys do not own their characters, so an identifier must live as long as its
// entry.
std::map<std::wstring_view, CUnicodeString>& messageTexts()
{
    static std::map<std::wstring_view, CUnicodeString> texts;
    return texts;
}

CUnicodeString quoted(const CUnicodeString& argument)
{
    CUnicodeString result = L"\"";
    // A quotation mark inside an argument is doubled, so that it is not taken for the closing one.
    for (const wchar_t character : argument)
        result.append(character == L'"' ? 2 : 1, character);
    return result + L'"';
}

} // namespace

bool StartApplication(const CUnicodeString& userPath, const CUnicodeString& machinePath)
{
    if (application.IsStarted)
        return false;
    // The title and the language go back to their defaults here, so they must be set after the
    // start.
    application = { .IsStarted = true, .UserPath = userPath, .MachinePath = machinePath };
    return true;
}

void CleanApplication()
{
    application = {};
}

void SetAppTitle(const CUnicodeString& title)
{
    application.Title = title;
}

const CUnicodeString& GetAppTitle()
{
    return application.Title;
}

CUnicodeString GetCommandLineW()
{
    CUnicodeString line;
    std::ifstream arguments("/proc/self/cmdline");
    // The system ends each argument with a zero character. An empty argument still appears, as a
    // pair of quotation marks.
    for (CString argument; std::getline(arguments, argument, '\0');)
        line += (line.empty() ? L"" : L" ") + quoted(FromUtf8(argument));
    return line;
}

int FindLanguageIndex(uint32_t code)
{
    // ICU gives 0 for a locale that has no such identifier, so a code of 0 must not be searched
    // for.
    for (int index = 0; code != 0 && index < uloc_countAvailable(); ++index) {
        if (uloc_getLCID(uloc_getAvailable(index)) == code)
            return index;
    }
    return -1;
}

void SetCurrentLanguageCode(uint32_t code)
{
    application.LanguageCode = code;
}

uint32_t GetCurrentLanguageCode()
{
    return application.LanguageCode;
}

CMessageText::CMessageText(const CMessage& message, std::wstring_view text)
    : message(message)
{
    // A second object for the same message replaces the text, and the first of them to be
    // destroyed removes it for both.
    messageTexts()[message.Identifier()] = text;
}

CMessageText::~CMessageText()
{
    messageTexts().erase(message.Identifier());
}

CUnicodeString MessageText(const CMessage& message, std::span<const CUnicodeString> parameters)
{
    const auto found = messageTexts().find(message.Identifier());
    if (found == messageTexts().end())
        return CUnicodeString(message.Identifier());

    const CUnicodeString& pattern = found->second;
    CUnicodeString text;
    for (size_t position = 0; position < pattern.size(); ++position) {
        // With two parameters, %2 gives parameters[1], while %3 is out of range and stays in the
        // text as it is. Inserted parameters are not searched for marks.
        const int index = pattern[position] == L'%' ? pattern[position + 1] - L'1' : -1;
        if (0 <= index && index < SizeOf(parameters)) {
            text += parameters[index];
            ++position;
        } else {
            text += pattern[position];
        }
    }
    return text;
}

CUnicodeString MessageText(const CException& exception)
{
    const auto* failedCheck = dynamic_cast<const CCheckException*>(&exception);
    // A failed check without a registered text falls back to what(), not to its identifier.
    if (failedCheck != nullptr && messageTexts().contains(failedCheck->Message().Identifier()))
        return MessageText(failedCheck->Message(), failedCheck->Parameters());
    return FromUtf8(exception.what());
}

TMessageAnswer CMessageHandler::ShowMessage(void*, const CUnicodeString& text, const CUnicodeString&, int flags)
{
    std::cerr << ToUtf8(text) << '\n';
    return GetDefaultReturnValue(flags);
}

TMessageAnswer CMessageHandler::ShowMessageWithIcon(
    void* window, const CUnicodeString& text, const CUnicodeString& caption, int flags, void*)
{
    // The call is virtual, so a handler that overrides only ShowMessage also receives messages
    // with icons, and warnings likewise.
    return ShowMessage(window, text, caption, flags);
}

void CMessageHandler::ShowWarning(const CException& exception)
{
    ShowMessage(nullptr, MessageText(exception), GetAppTitle(), MB_OK);
}

// The handler must outlive the switcher. Nested switchers have to end in reverse order, on the
// same thread, for the previous handler to come back.
CMessageHandlerSwitcher::CMessageHandlerSwitcher(CMessageHandler& handler)
    : previous(std::exchange(currentHandler, &handler))
{
}

CMessageHandlerSwitcher::~CMessageHandlerSwitcher()
{
    currentHandler = previous;
}

TMessageAnswer MessageBoxW(const CUnicodeString& text, int flags)
{
    CMessageHandler defaultHandler;
    return (currentHandler != nullptr ? *currentHandler : defaultHandler)
        .ShowMessage(nullptr, text, GetAppTitle(), flags);
}

void VexaBreakPoint()
{
    // A debugger sees the signal even though it is ignored.
    const auto previousAction = std::signal(SIGTRAP, SIG_IGN);
    // Ignored, the signal does nothing without a debugger; its default action would end the
    // process.
    std::raise(SIGTRAP);
    std::signal(SIGTRAP, previousAction);
}

} // namespace Utility
