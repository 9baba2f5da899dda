/*
 * Runs a console program through fixed stages that derived classes override: start-up, Initialize,
 * parsing and analysis of the command line, Run, and clean-up. A CException from these stages up
 * to Run ends in HandleTopLevelException, which sets the exit code and prints the message. In the
 * multi-applet form, analysis creates the applet and Run passes control to it, while the applet
 * sends options and exit code back to the application. One flag, shared by all, makes the logo
 * appear at most once.
 */
#include "utility/console/ConsoleApplication.h"

#include "utility/console/Console.h"
#include "utility/port/Strings.h"
#include "utility/system/SystemInfo.h"

#include <utility>

namespace Utility {
namespace {

const CMessageText messageTexts[]{
    { ERR_BRW_CONSOLE_APPLICATION_INVALID_ARGUMENT, L"Invalid argument: %1" },
    { ERR_BRW_CONSOLE_APPLICATION_INVALID_LANGUAGE_CODE, L"Invalid language code: %1" },
    { ERR_BRW_CONSOLE_APPLICATION_NO_APPLET_SPECIFIED, L"No applet was named." },
    { ERR_BRW_CONSOLE_APPLICATION_INVALID_APPLET_NAME, L"There is no applet %1." },
    { MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE, L"%1: %2, version %3 (%5)\n%4" },
    { MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE_PRIVATE, L"%1: %2, version %3 (%5), private build %6\n%4" },
    { MSG_BRW_CONSOLE_APPLICATION_DEFAULT_COMMAND_LINE_HELP, L"Usage: %1 [options]\n%2" },
    { MSG_BRW_CONSOLE_APPLICATION_DEFAULT_MULTIAPPLET_HELP, L"Usage: %1 [options] applet [arguments]\n%2" },
    { MSG_BRW_CONSOLE_APPLICATION_COMMON_COMMAND_LINE_ARGUMENTS_HELP, L"  -NoLogo  -UiLanguage:<code>  -Help  -?" },
};

constexpr wchar_t makersRegistryFolder[] = L"Software\\Paginax\\";
constexpr int decimal = 10;

CUnicodeString helpText(const CMessage& message)
{
    return MessageText(message,
        std::array{
            CConsoleApplication::GetExecutableName(), CConsoleApplication::GetCommonCommandLineArgumentsHelpText() });
}

void setLanguage(const CUnicodeString& codeText)
{
    const auto code = ParseUnsigned(codeText, decimal);
    // Checked before anything is set, so a bad code leaves the current language as it was. The
    // has_value test must come first, since the code is read right after it.
    check(code.has_value() && FindLanguageIndex(*code) != -1, ERR_BRW_CONSOLE_APPLICATION_INVALID_LANGUAGE_CODE,
        codeText);
    SetCurrentLanguageCode(*code);
}

} // namespace

int CConsoleApplication::Execute()
{
    const CUnicodeString registryPath = GetRegistryPath();
    // A failed start returns at once, without Deinitialize or CleanApplication. Exceptions raised
    // up to here are not caught by this method.
    if (!StartApplication(registryPath, registryPath))
        return exitCode = FailureExitCode;

    const CMessageHandlerSwitcher switcher(*this);
    try {
        SetAppTitle(GetTitle());
        Initialize();
        ParseCommandLine();
        AnalyzeCommandLine();
        Run();
    } catch (const CException& exception) {
        HandleTopLevelException(exception);
    }
    // Also reached after a reported exception, even one raised before Initialize, so an override
    // must cope with a program that is only partly set up.
    Deinitialize();
    CleanApplication();
    return exitCode;
}

void CConsoleApplication::AnalyzeArgument(const CCommandLineArgument& argument)
{
    if (argument.NameIs(L"NoLogo")) {
        shouldShowLogo = false;
    } else if (argument.NameIs(L"UiLanguage")) {
        setLanguage(argument.Value());
    } else if (argument.NameIs(L"Help") || argument.NameIs(L"?")) {
        // Help ends the program: the throw skips the remaining arguments and Run. For a
        // CUserException nothing more is printed, but the exit code still becomes FailureExitCode.
        DisplayCommandLineHelp();
        ThrowUserException();
    } else {
        // A positional argument has an empty name and ends here too, so a program that takes any
        // must override this method.
        GenerateCheck(ERR_BRW_CONSOLE_APPLICATION_INVALID_ARGUMENT, argument.Text());
    }
}

bool CConsoleApplication::DisplayLogo()
{
    // The flag is cleared before anything is written, so a later call finds it off.
    if (!std::exchange(shouldShowLogo, false))
        return false;
    Console.WriteLine();
    Console.WriteLine(GetLogoText());
    Console.WriteLine();
    return true;
}

void CConsoleApplication::DisplayCommandLineHelp()
{
    displayAfterLogo(GetCommandLineHelpText());
}

// This build cannot name its executable: a program gives its title, its registry path and the help texts that would
// name it itself.
CUnicodeString CConsoleApplication::GetExecutableName()
{
    VEXO_UNREACHABLE();
}

CUnicodeString CConsoleApplication::GetCommonCommandLineArgumentsHelpText()
{
    return MessageText(MSG_BRW_CONSOLE_APPLICATION_COMMON_COMMAND_LINE_ARGUMENTS_HELP);
}

void CConsoleApplication::ParseCommandLine()
{
    arguments.ParseCommandLine(GetCommandLineW().c_str(), CCommandLineArguments::UseResponseFiles);
}

void CConsoleApplication::AnalyzeCommandLine()
{
    // Index 0 is the program itself. Options take effect in order: "-NoLogo -Help" prints help
    // without the logo, while "-Help -NoLogo" stops before the logo is switched off.
    for (int index = 1; index < arguments.Count(); ++index)
        AnalyzeArgument(arguments.Item(index));
}

void CConsoleApplication::HandleTopLevelException(const CException& exception)
{
    // Replaces a code set earlier by Run, and applies to user exceptions as well.
    exitCode = FailureExitCode;
    // The user knows of their own.
    if (dynamic_cast<const CUserException*>(&exception) == nullptr)
        displayAfterLogo(MessageText(exception));
}

CUnicodeString CConsoleApplication::GetRegistryPath() const
{
    CUnicodeString path = makersRegistryFolder + GetExecutableName();
    // File version 3.7 adds "\3.07" to the path; without a file version the path ends at the name.
    if (const auto& version = ExecutableModule().Version.FileVersion)
        path += Format(L"\\%d.%02d", (*version)[0], (*version)[1]);
    return path;
}

CUnicodeString CConsoleApplication::GetLogoText() const
{
    return GetDefaultConsoleLogo();
}

CUnicodeString CConsoleApplication::GetCommandLineHelpText() const
{
    return helpText(MSG_BRW_CONSOLE_APPLICATION_DEFAULT_COMMAND_LINE_HELP);
}

// Nobody is asked: the text is printed, and the answer is the default that the flags imply. Window
// and caption are unused.
TMessageAnswer CConsoleApplication::ShowMessage(void*, const CUnicodeString& text, const CUnicodeString&, int flags)
{
    Console.WriteLine(text);
    return GetDefaultReturnValue(flags);
}

void CConsoleApplication::displayAfterLogo(const CUnicodeString& text)
{
    // The logo ends with an empty line of its own, so one is written here only when no logo was
    // shown.
    if (!DisplayLogo())
        Console.WriteLine();
    Console.WriteLine(text);
    Console.WriteLine();
}

// The application is held by reference and must outlive the applet; it owns the applet and drops
// it in Deinitialize.
CConsoleApplet::CConsoleApplet(CMultiappletConsoleApplication& application, CCommandLineArguments arguments)
    : application(application)
    , arguments(std::move(arguments))
{
}

void CConsoleApplet::AnalyzeCommandLine()
{
    // Starts at 0, because this list holds neither the program nor the applet's name.
    for (int index = 0; index < arguments.Count(); ++index)
        AnalyzeArgument(arguments.Item(index));
}

CUnicodeString CConsoleApplet::GetCommandLineHelpText() const
{
    return application.GetApplicationCommandLineHelpText();
}

void CConsoleApplet::AnalyzeArgument(const CCommandLineArgument& argument)
{
    // Options such as "-NoLogo" therefore also work after the applet's name, and what the
    // application refuses is an error here too.
    application.AnalyzeArgument(argument);
}

CUnicodeString CConsoleApplet::GetCommonCommandLineArgumentsHelpText() const
{
    return application.GetSharedCommandLineArgumentsHelpText();
}

int CConsoleApplet::GetExitCode() const
{
    return application.GetExitCode();
}

void CConsoleApplet::SetExitCode(int code)
{
    // The applet keeps no code of its own; Execute returns the application's.
    application.SetExitCode(code);
}

CUnicodeString CMultiappletConsoleApplication::GetApplicationCommandLineHelpText() const
{
    return helpText(MSG_BRW_CONSOLE_APPLICATION_DEFAULT_MULTIAPPLET_HELP);
}

std::unique_ptr<CConsoleApplet> CMultiappletConsoleApplication::CreateApplet(
    const CUnicodeString& name, const CCommandLineArguments&)
{
    // An override creates the applets it knows and can call this for other names.
    GenerateCheck(ERR_BRW_CONSOLE_APPLICATION_INVALID_APPLET_NAME, name);
}

void CMultiappletConsoleApplication::AnalyzeCommandLine()
{
    const CCommandLineArguments& all = Arguments();
    // For "prog -NoLogo pack -x a" the loop handles "-NoLogo" and stops at index 2; "pack" names
    // the applet, which receives "-x" and "a".
    int nameIndex = 1;
    for (; nameIndex < all.Count() && !all.Item(nameIndex).Name().empty(); ++nameIndex)
        AnalyzeArgument(all.Item(nameIndex));
    // Guards the Item call below when there are options only, or nothing at all.
    check(nameIndex < all.Count(), ERR_BRW_CONSOLE_APPLICATION_NO_APPLET_SPECIFIED);

    CCommandLineArguments appletArguments;
    for (int index = nameIndex + 1; index < all.Count(); ++index)
        appletArguments.Add(all.Item(index));
    VEXO_ASSUME(applet == nullptr);
    applet = CreateApplet(all.Item(nameIndex).Text(), appletArguments);
    VEXO_ASSUME(applet != nullptr);
    // The applet must already be stored: its analysis may meet "-Help", and GetCommandLineHelpText
    // looks at the member to choose the text.
    applet->AnalyzeCommandLine();
}

void CMultiappletConsoleApplication::Run()
{
    // The logo comes before the applet's own output, and after analysis, when "-NoLogo" has been
    // seen.
    DisplayLogo();
    VEXO_ASSUME(applet != nullptr);
    applet->Run();
}

CUnicodeString CMultiappletConsoleApplication::GetCommandLineHelpText() const
{
    // "prog -Help pack" stops before the applet exists and shows the application's help; "prog
    // pack -Help" shows the applet's, which by default is the application's again.
    return applet != nullptr ? applet->GetCommandLineHelpText() : GetApplicationCommandLineHelpText();
}

CUnicodeString GetDefaultConsoleLogo()
{
    const CVerInfo& info = ExecutableModule().Version;
    // The version is taken apart below, so without one there is no logo text.
    if (!info.ProductVersion.has_value())
        return {};
    const auto [major, minor, build, revision] = *info.ProductVersion;
    const CUnicodeString privateBuild = info.GetString(L"PrivateBuild");
    // Both templates get the same six values; the plain one doesn't use the last, which is empty
    // then.
    return MessageText(privateBuild.empty() ? MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE
                                            : MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE_PRIVATE,
        std::array{ info.GetString(L"InternalName"), info.GetString(L"FileDescription"),
            Format(L"%d.%d.%d.%d", major, minor, build, revision), info.GetString(L"LegalCopyright"),
            GetProcessorArchitectureName(GetProcessorArchitecture()), privateBuild });
}

} // namespace Utility
