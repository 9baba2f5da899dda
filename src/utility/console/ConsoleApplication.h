// A frame for console programs: start-up, command line, logo, help, the reporting of errors, and the exit code.
// A program derives from one of the two applications and overrides what it needs.
#pragma once

#include "utility/console/CommandLineArguments.h"
#include "utility/port/Application.h"

namespace Utility {

inline constexpr CMessage ERR_BRW_CONSOLE_APPLICATION_INVALID_ARGUMENT{
    L"ERR_BRW_CONSOLE_APPLICATION_INVALID_ARGUMENT"
};
inline constexpr CMessage ERR_BRW_CONSOLE_APPLICATION_INVALID_LANGUAGE_CODE{
    L"ERR_BRW_CONSOLE_APPLICATION_INVALID_LANGUAGE_CODE"
};
inline constexpr CMessage ERR_BRW_CONSOLE_APPLICATION_NO_APPLET_SPECIFIED{
    L"ERR_BRW_CONSOLE_APPLICATION_NO_APPLET_SPECIFIED"
};
inline constexpr CMessage ERR_BRW_CONSOLE_APPLICATION_INVALID_APPLET_NAME{
    L"ERR_BRW_CONSOLE_APPLICATION_INVALID_APPLET_NAME"
};
inline constexpr CMessage MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE{ L"MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE" };
inline constexpr CMessage MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE_PRIVATE{
    L"MSG_BRW_CONSOLE_APPLICATION_LOGO_TEMPLATE_PRIVATE"
};
inline constexpr CMessage MSG_BRW_CONSOLE_APPLICATION_DEFAULT_COMMAND_LINE_HELP{
    L"MSG_BRW_CONSOLE_APPLICATION_DEFAULT_COMMAND_LINE_HELP"
};
inline constexpr CMessage MSG_BRW_CONSOLE_APPLICATION_DEFAULT_MULTIAPPLET_HELP{
    L"MSG_BRW_CONSOLE_APPLICATION_DEFAULT_MULTIAPPLET_HELP"
};
inline constexpr CMessage MSG_BRW_CONSOLE_APPLICATION_COMMON_COMMAND_LINE_ARGUMENTS_HELP{
    L"MSG_BRW_CONSOLE_APPLICATION_COMMON_COMMAND_LINE_ARGUMENTS_HELP"
};

class CConsoleApplication : private CMessageHandler {
public:
    static constexpr int FailureExitCode = -1;

    // Runs the program, once. The base library's exceptions are reported on the console; others pass.
    int Execute();

    int GetExitCode() const { return exitCode; }
    void SetExitCode(int code) { exitCode = code; }
    // Understands "NoLogo", "UiLanguage", "Help" and "?", and refuses all else.
    virtual void AnalyzeArgument(const CCommandLineArgument& argument);

    // False when it is switched off or was shown before.
    bool DisplayLogo();
    void DisplayCommandLineHelp();
    // Raises the internal error, and so do the defaults that use it: the title, the registry path and the help texts.
    static CUnicodeString GetExecutableName();
    static CUnicodeString GetCommonCommandLineArgumentsHelpText();

protected:
    // The first is the program itself.
    CCommandLineArguments& Arguments() { return arguments; }

    virtual void Initialize() { }
    virtual void ParseCommandLine();
    virtual void AnalyzeCommandLine();
    virtual void Run() { DisplayLogo(); }
    virtual void HandleTopLevelException(const CException& exception);
    virtual void Deinitialize() { }

    virtual CUnicodeString GetTitle() const { return GetExecutableName(); }
    virtual CUnicodeString GetRegistryPath() const;
    virtual CUnicodeString GetLogoText() const;
    virtual CUnicodeString GetCommandLineHelpText() const;

private:
    CCommandLineArguments arguments;
    int exitCode = 0;
    bool shouldShowLogo = true;

    TMessageAnswer ShowMessage(
        void* window, const CUnicodeString& text, const CUnicodeString& caption, int flags) override;
    void displayAfterLogo(const CUnicodeString& text);
};

class CMultiappletConsoleApplication;

// One command of a program that has several.
class CConsoleApplet {
public:
    CConsoleApplet(CMultiappletConsoleApplication& application, CCommandLineArguments arguments);
    virtual ~CConsoleApplet() = default;

    virtual void AnalyzeCommandLine();
    virtual void Run() { }
    virtual CUnicodeString GetCommandLineHelpText() const;

protected:
    // Hands the argument to the application, so that the common options work here too.
    virtual void AnalyzeArgument(const CCommandLineArgument& argument);
    CUnicodeString GetCommonCommandLineArgumentsHelpText() const;
    int GetExitCode() const;
    void SetExitCode(int code);

private:
    CMultiappletConsoleApplication& application;
    CCommandLineArguments arguments;
};

// The first positional argument names the applet, which gets all that follow it.
class CMultiappletConsoleApplication : public CConsoleApplication {
public:
    virtual CUnicodeString GetApplicationCommandLineHelpText() const;
    virtual CUnicodeString GetSharedCommandLineArgumentsHelpText() const
    {
        return GetCommonCommandLineArgumentsHelpText();
    }

protected:
    // Knows no name: raises the error for that.
    virtual std::unique_ptr<CConsoleApplet> CreateApplet(
        const CUnicodeString& name, const CCommandLineArguments& appletArguments);

    void AnalyzeCommandLine() override;
    void Run() override;
    void Deinitialize() override { applet.reset(); }
    CUnicodeString GetCommandLineHelpText() const override;

private:
    std::unique_ptr<CConsoleApplet> applet;
};

// From the executable's version information; empty without it.
CUnicodeString GetDefaultConsoleLogo();
// Writes nothing: an application shows its own logo.
inline void WriteDefaultConsoleLogo() { }

} // namespace Utility
