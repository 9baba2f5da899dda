/*
 * Checks text decoding and shaping, tables, command lines, console programs and registry scripts.
 * read and parsed reduce their subjects to plain strings that can be compared at a glance. What a
 * program prints is caught by running it in a death-test child whose standard output is a file;
 * the parent reads that file once the child has exited. Registry scripts run with true to register
 * and with false to unregister, and the tests look at the resulting keys directly through RootKey.
 */
#include "utility/console/Console.h"
#include "utility/console/ConsoleApplication.h"
#include "utility/port/File.h"
#include "utility/port/Module.h"
#include "utility/port/Registry.h"
#include "utility/port/Strings.h"
#include "utility/registry/RegScriptInterpreter.h"
#include "utility/text/StringSortKey.h"
#include "utility/text/TableFormatter.h"
#include "utility/text/TextTools.h"

#include <paginax/platform/base/Text.h>

#include <gmock/gmock.h>

#include <clocale>
#include <cwctype>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace Utility {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::ExitedWithCode;

// Names a path without creating the file. The path is the same for every instance in a process, so
// two must not be in use at once. A child that leaves through _exit skips the destructor, and the
// file stays for the parent to read.
struct CTemporaryFile {
    const CUnicodeString Path = FromUtf8(testing::TempDir()) + L"utility-" + std::to_wstring(getpid());

    ~CTemporaryFile() { unlink(ToUtf8(Path).c_str()); }
};

CUnicodeString read(std::string_view bytes, uint32_t codePage = CP_Default)
{
    return ReadText(bytes.data(), SizeOf(bytes), codePage);
}

TEST(Text, IsReadByItsMarkAndRefusedWhenBroken)
{
    // After the little-endian mark come 0x0041 and the pair 0xD83D, 0xDE00, which is joined into
    // one character. The sv suffix is needed because the data contains zeros, at which a plain
    // literal would end.
    EXPECT_EQ(read("\xFF\xFE\x41\0\x3D\xD8\0\xDE"sv), L"A\U0001F600");
    EXPECT_EQ(read("\xFF\xFE"sv), L"");
    // A zero character becomes a space.
    EXPECT_EQ(read("A\0B"sv), L"A B");
    EXPECT_EQ(read("\xEF\xBB\xBF\xC3\xA9"sv, CP_Utf8), L"\u00E9");
    EXPECT_EQ(read("\xE9"sv, 1251), L"\u0439");
    // In turn: half a UTF-16 unit, the big-endian mark, a high surrogate without its partner, and
    // after the four-byte UTF-32 mark an incomplete unit and one beyond 0x10FFFF.
    for (const auto broken :
        { "\xFF\xFE\x41"sv, "\xFE\xFF\0A"sv, "\xFF\xFE\x3D\xD8"sv, "\xFF\xFE\0\0A"sv, "\xFF\xFE\0\0AAAA"sv })
        EXPECT_THROW(read(broken), CCheckException);
}

TEST(Text, ComesBackFromAFileAsItWasWritten)
{
    const CTemporaryFile file;
    for (const uint32_t codePage : std::initializer_list<uint32_t>{ CP_Utf16, CP_Utf8, 1252 }) {
        WriteTextFile(file.Path, L"caf\u00E9", codePage);
        EXPECT_EQ(ReadTextFile(file.Path, codePage), L"caf\u00E9");
    }
    // Code page 7 is refused before the file is opened for writing, so the text of the last round
    // is still there.
    EXPECT_THROW(WriteTextFile(file.Path, L"lost", 7), CLastErrorException);
    EXPECT_EQ(ReadTextFile(file.Path, 1252), L"caf\u00E9");
    EXPECT_THROW(ReadTextFile(L"/", CP_Default), CLastErrorException);
}

TEST(Text, IsSplitShapedAndEscaped)
{
    int index = 0;
    // The result 3 is where "b" starts, as \r\n counts as one break. Going back from the end gives
    // 1, where the previous line stops, and index gets the start of "b".
    EXPECT_EQ(FindNextLine(L"a\r\nb", 0, index), 3);
    EXPECT_EQ(FindPrevLine(L"a\r\nb", 4, index), 1);
    EXPECT_EQ(index, 3);

    CArray<CUnicodeString> parts;
    // U+2028 ends a line too, which gives the empty one in the middle. The final break adds no
    // further line.
    SplitIntoLines(L"a\r\n\u2028b\n", parts);
    EXPECT_THAT(parts, ElementsAre(L"a", L"", L"b"));
    // Replaces what parts held before. Without flags the blank and the empty last part are kept.
    Split(L"a, ,b,", L",", parts);
    EXPECT_EQ(Join(parts, L"|"), L"a| |b|");
    Split(L"a, ,b,", L",", parts, SF_Trim | SF_SkipEmpty);
    EXPECT_THAT(parts, ElementsAre(L"a", L"b"));

    EXPECT_EQ(Indent(L"a\r\n\nb\n", L">"), L">a\r\n>\n>b\n");
    // The first line fills the eight columns exactly, its leading space included. The blank line
    // comes out empty, and so do the two spaces before the long word, which does not fit behind
    // them and is cut after eight letters.
    EXPECT_EQ(Wrap(L" one two three\n   \n  abcdefghij", L"|", 8), L" one two|three|||abcdefgh|ij");
    // Control characters, the escape character itself and the listed ones become the escape and
    // four hexadecimal digits.
    EXPECT_EQ(CoverSpecialCharacters(L"a\t%,", L",", L'%'), L"a%0009%0025%002C");
    // An encoded zero and a sequence that is too short are no escapes and stay as they are.
    EXPECT_EQ(UncoverSpecialCharacters(L"a%0009%0025%0000%12", L'%'), L"a\t%%0000%12");
    // Four digits cannot hold a character above 0xFFFF.
    EXPECT_THROW(CoverSpecialCharacters(L"a", L"\U0001F600", L'%'), CInternalError);

    // Compared by code, U+00E9 would come after F; in the order of locale 1033, US English, it
    // sorts with e.
    EXPECT_LT(CStringSortKey(L"\u00E9a", 1033, 0), CStringSortKey(L"Fa", 1033, 0));
    EXPECT_EQ(CStringSortKey(L"ab", 1033, NORM_IGNORECASE), CStringSortKey(L"AB", 1033, NORM_IGNORECASE));
}

TEST(TableFormatter, AlignsCellsAndSpans)
{
    CTableFormatter table;
    table.AddSeparatorRow(L'=');
    // With no columns yet the separator has no width, but its row still gets a line end.
    EXPECT_EQ(table.GetFormattedTable(L"|"), L"|");
    table.AddCell(L"ab", CA_Center, 2);
    table.SetCellContent(2, 0, L"a", CA_Right);
    table.SetCellContent(2, 1, L"bb");
    table.SetCellContent(3, 0, L"ccc");
    // The columns are 3 and 2 wide with a gap of 2, which makes 7. Centring "ab" leaves (7 - 2) /
    // 2 = 2 spaces before it. Spaces at the end of a line are dropped.
    EXPECT_EQ(table.GetFormattedTable(L"|"), L"=======|  ab|  a  bb|ccc|");
    // Row 0 is the separator and takes no cells.
    EXPECT_THROW(table.SetCellContent(0, 0, L"x"), CInternalError);
}

TEST(TableFormatter, KeepsACellBehindASpanThatCrossesItsLeftBoundary)
{
    CTableFormatter table;
    table.AddCell(L"wide text");
    table.AddRow();
    table.AddCell(L"a", CA_Left, 3);
    table.AddCell(L"b");
    table.AddSeparatorRow(L'-');
    // Columns 1 and 2 hold nothing of their own and take neither width nor gap, so "b" starts at 9
    // + 2 = 11 and the separator is 12 long.
    EXPECT_EQ(table.GetFormattedTable(L"|"), L"wide text|a          b|------------|");
}

// Writes each argument as name=value. A plain argument has no name and so starts with the equals
// sign.
CArray<CUnicodeString> parsed(const CUnicodeString& commandLine)
{
    const CCommandLineArguments arguments(commandLine.c_str(), CCommandLineArguments::UseResponseFiles);
    CArray<CUnicodeString> items;
    for (int i = 0; i < arguments.Count(); ++i)
        items.push_back(arguments.Item(i).Name() + L"=" + arguments.Item(i).Value());
    return items;
}

TEST(CommandLine, HasQuotesNamesAndResponseFiles)
{
    // The first colon ends a name, so the value may hold more of them. A lone dash is a plain
    // argument, as is an empty pair of quotes. Inside quotes a space does not split and a doubled
    // quote stands for one. A doubled @ stands for one and reads no file.
    EXPECT_THAT(parsed(LR"( /a:b:c -:x - "" a"b ""c"d @ @@e)"),
        ElementsAre(L"a=b:c", L":x=", L"=-", L"=", L"=ab \"cd", L"=@", L"=@e"));
    // With a short form given, any beginning of the name from the short form on will do, in either
    // case; without it the whole name is required.
    EXPECT_TRUE(CCommandLineArgument(L"-hE").NameIs(L"Help", L"H"));
    EXPECT_FALSE(CCommandLineArgument(L"-He").NameIs(L"Help"));
    EXPECT_FALSE(CCommandLineArgument(L"-Helper").NameIs(L"Help", L"H"));

    const CTemporaryFile file;
    WriteTextFile(file.Path, L"-x\ny", CP_Utf16);
    // The arguments of the file take the place of the @ argument, between its neighbours.
    EXPECT_THAT(parsed(L"a @" + file.Path + L" z"), ElementsAre(L"=a", L"x=", L"=y", L"=z"));
    // The file now names itself, which must end in an error and not in endless reading.
    WriteTextFile(file.Path, L"@" + file.Path, CP_Utf8);
    EXPECT_THROW(parsed(L"@" + file.Path), CCheckException);
}

// The command line splits at the C library's spaces of the C locale; the registry script and the text tools take the
// wider class of the base library. The characters where the two part, and a few where they agree.
struct CSpaceCase {
    wchar_t Character;
    bool IsCLocaleSpace;
    bool IsBaseSpace;
};

// No row is a space of the C locale without being one of the base library, so the test needs no
// branch for that.
constexpr CSpaceCase spaceCases[]{
    { L'\t', true, true },
    { L'\n', true, true },
    { L'\v', true, true },
    { L'\f', true, true },
    { L'\r', true, true },
    { L' ', true, true },
    { L'\x1C', false, true },
    { L'\x1D', false, true },
    { L'\x1E', false, true },
    { L'\x1F', false, true },
    { L'\u1680', false, true },
    { L'\u2000', false, true },
    { L'\u2001', false, true },
    { L'\u2002', false, true },
    { L'\u2003', false, true },
    { L'\u2004', false, true },
    { L'\u2005', false, true },
    { L'\u2006', false, true },
    { L'\u2008', false, true },
    { L'\u2009', false, true },
    { L'\u200A', false, true },
    { L'\u2028', false, true },
    { L'\u2029', false, true },
    { L'\u205F', false, true },
    { L'\u3000', false, true },
    { L'\x85', false, false },
    { L'\u00A0', false, false },
    { L'\u2007', false, false },
    { L'\u200B', false, false },
    { L'\u202F', false, false },
};

TEST(WhiteSpace, SplitsTheCommandLineTheRegistryScriptAndTheTextToolsEachByItsOwnClass)
{
    CRegScriptInterpreter interpreter;
    for (const auto [character, isCLocaleSpace, isBaseSpace] : spaceCases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(character));
        const CUnicodeString space(1, character);

        const CUnicodeString joined = L"a" + space + L"b";
        const CArray<CUnicodeString> arguments =
            isCLocaleSpace ? CArray<CUnicodeString>{ L"=a", L"=b" } : CArray<CUnicodeString>{ L"=" + joined };
        EXPECT_EQ(parsed(joined), arguments);

        EXPECT_EQ(Trim(space + L"a" + space), isBaseSpace ? L"a" : space + L"a" + space);
        // A space of the base class is dropped at the break. Any other character fills the third
        // column, and the line is cut after it.
        EXPECT_EQ(Wrap((L"ab" + space + L"cd").c_str(), L"|", 3), isBaseSpace ? L"ab|cd" : L"ab" + space + L"|cd");

        // Puts the character between tokens and also inside the quoted bytes, as both places must
        // take the same class.
        const CUnicodeString script =
            L"HKCU" + space + L"{ Spaces" + space + L"{ val Bytes = b '0A" + space + L"0B' } }";
        if (!isBaseSpace) {
            EXPECT_THROW(interpreter.RunScript(script, true), CInternalError);
            continue;
        }
        interpreter.RunScript(script, true);
        CRegistryKey& root = *RootKey(HKEY_CURRENT_USER).Key;
        ASSERT_TRUE(root.Subkeys.contains(L"SPACES"));
        EXPECT_EQ(root.Subkeys.at(L"SPACES")->Values.at(L"BYTES"), (CRegistryValue{ REG_BINARY, { 10, 11 } }));
        // Removes the key again, so that the next round cannot find the one left by this round.
        interpreter.RunScript(script, false);
        EXPECT_FALSE(root.Subkeys.contains(L"SPACES"));
    }
}

TEST(WhiteSpace, OfTheCommandLineIsWhatTheCLibraryAnswersInTheCLocale)
{
    // Passing nullptr only asks for the locale. In any other locale the comparison below would
    // test something else.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    for (wint_t character = 1; character <= 0x10FFFF; ++character)
        ASSERT_EQ(IsCLocaleSpace(static_cast<wchar_t>(character)), std::iswspace(character) != 0) << character;
}

// A host that sets a locale of its own, where the C library counts more spaces, splits its command lines as before.
TEST(WhiteSpace, OfTheCommandLineStaysWhenTheHostSetsALocale)
{
    // Restores the locale on every way out, including the return hidden in GTEST_SKIP and in a
    // failed ASSERT.
    struct CBackToTheCLocale {
        ~CBackToTheCLocale() { std::setlocale(LC_CTYPE, "C"); }
    } const backToTheCLocale;
    const auto isSet = [](const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; };
    // isSet changes the locale as it asks, and && stops at the first name that works, so that
    // locale is in force below.
    if (!isSet("C.UTF-8") && !isSet("en_US.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale here";
    // Makes sure that the C library does count U+3000 as a space now; otherwise the next check
    // would prove nothing.
    ASSERT_NE(std::iswspace(L'\u3000'), 0);
    EXPECT_THAT(parsed(L"a\u3000b"), ElementsAre(L"=a\u3000b"));
}

class CGreeting : public CConsoleApplet {
    using CConsoleApplet::CConsoleApplet;

    void Run() override { Console.PrintfLine(L"hello\n%d", 42); }
    CUnicodeString GetCommandLineHelpText() const override { return L"greets"; }
};

class CProgram : public CMultiappletConsoleApplication {
public:
    explicit CProgram(const wchar_t* commandLine)
        : commandLine(commandLine)
    {
    }

private:
    // Not owned; the text must outlive the program object.
    const wchar_t* commandLine;

    void ParseCommandLine() override
    {
        CConsoleApplication::ParseCommandLine();
        EXPECT_THAT(Arguments().Item(0).Text(), testing::EndsWith(GetName(ExecutableModule().FileName)));
        // The base class has read the command line of the test runner. Its options go, the
        // executable at index 0 stays, and the arguments under test are added behind it.
        while (Arguments().Count() > 1)
            Arguments().Delete(1);
        Arguments().ParseCommandLine(commandLine, 0);
    }

    CUnicodeString GetTitle() const override { return L"tool"; }
    CUnicodeString GetRegistryPath() const override { return L"Software\\tool"; }

    std::unique_ptr<CConsoleApplet> CreateApplet(
        const CUnicodeString& name, const CCommandLineArguments& arguments) override
    {
        return name == L"greet" ? std::make_unique<CGreeting>(*this, arguments)
                                : CMultiappletConsoleApplication::CreateApplet(name, arguments);
    }
};

TEST(ConsoleApplication, RunsAnAppletOrSaysWhyNot)
{
    const CTemporaryFile output;
    // Runs in the child, so neither the redirected output nor the version set here reaches the
    // parent. The file is created afresh and emptied for each case.
    const auto runInto = [&](const wchar_t* commandLine) {
        dup2(creat(ToUtf8(output.Path).c_str(), S_IRWXU), STDOUT_FILENO);
        ExecutableModule().Version = { .ProductVersion = CVersion{ 1, 2, 3, 4 },
            .Strings = { { L"InternalName", L"tool" } } };
        _exit(CProgram(commandLine).Execute());
    };
    // An exit code keeps just the low eight bits, so a result of -1 arrives as 255. The banner is
    // switched off in most cases, as it would come before the text looked for. -NoLog is an error
    // because shortened option names are not accepted here.
    for (const auto& [commandLine, exitCode, text] :
        std::initializer_list<std::tuple<const wchar_t*, int, const wchar_t*>>{
            { L"greet", 0, L"\r\ntool: , version 1.2.3.4" },
            { L"-nologo greet /UiLanguage:1031", 0, L"hello\r\n42\r\n" },
            { L"-NoLogo greet -?", 255, L"\r\ngreets\r\n\r\n" },
            { L"-NoLogo -UiLanguage:x", 255, L"\r\nInvalid language code: x" },
            { L"-NoLogo greet -NoLog", 255, L"\r\nInvalid argument: -NoLog" },
            { L"-NoLogo", 255, L"\r\nNo applet" },
            { L"-NoLogo other", 255, L"\r\nThere is no applet other" },
        }) {
        EXPECT_EXIT(runInto(commandLine), ExitedWithCode(exitCode), "");
        EXPECT_THAT(ReadTextFile(output.Path, CP_Default), testing::StartsWith(text));
    }

    // While an application is already started in this process, Execute must give up with -1.
    // CleanApplication then clears the way for later tests.
    ASSERT_TRUE(StartApplication({}, {}));
    EXPECT_EQ(CProgram(L"greet").Execute(), -1);
    CleanApplication();
}

// The frame cannot name the executable; a program that does not name itself stops before it starts.
TEST(ConsoleApplication, NeedsAProgramToNameItself)
{
    class CNameless : public CConsoleApplication { };
    EXPECT_THROW(CConsoleApplication::GetExecutableName(), CInternalError);
    EXPECT_THROW(CNameless().Execute(), CInternalError);
    EXPECT_THROW((void)CProgram(L"").GetApplicationCommandLineHelpText(), CInternalError);
}

// Standard output opened for appending stands at 0 until its first write, content or not.
TEST(Console, TagsOnlyAFileThatIsStillEmpty)
{
    const CTemporaryFile output;
    const CString path = ToUtf8(output.Path);
    const auto appendedTo = [&](std::string_view before) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the child opens it.
        std::ofstream(path, std::ios::binary) << before;
        EXPECT_EXIT(
            {
                dup2(open(path.c_str(), O_WRONLY | O_APPEND), STDOUT_FILENO);
                Console.Write(L"a\n");
                _exit(0);
            },
            ExitedWithCode(0), "");
        std::ifstream file(path, std::ios::binary);
        return CString(std::istreambuf_iterator<char>(file), {});
    };
    // An empty file gets the UTF-32 mark and four bytes per character. Behind existing text there
    // is no mark, and the characters take one byte each. In both, \n becomes \r\n.
    EXPECT_EQ(appendedTo(""), "\xFF\xFE\0\0a\0\0\0\r\0\0\0\n\0\0\0"sv);
    EXPECT_EQ(appendedTo("x\r\n"), "x\r\na\r\n");
}

TEST(RegistryScript, RegistersAndUnregistersOnlyWhatItNames)
{
    CRegScriptInterpreter interpreter;
    // The macro is put in inside a quoted name, where two quotes stand for one; the key is
    // therefore called It's mine.
    interpreter.AddMacro(L"Name", L"It''s");
    const CUnicodeString script = LR"(HKCU { NoRemove Software { // 100%%
        '%NAME% mine' = s '' { val Count = d 0x10 /* } */ val Key = b '0A 0b' }
        Shared { val Mine = d 1 }
        ForceRemove Cache { } } })";
    interpreter.RunScript(script, true);
    // NoRemove keeps this key through the unregistering below, so the reference stays valid.
    // values refers into a key that is removed then, and is read before that.
    CRegistryKey& software = *RootKey(HKEY_CURRENT_USER).Key->Subkeys.at(L"SOFTWARE");
    const auto& values = software.Subkeys.at(L"IT'S MINE")->Values;
    // An empty string still stores its terminating zero, which is four bytes wide here.
    EXPECT_EQ(values.at(L""), (CRegistryValue{ REG_SZ, { 0, 0, 0, 0 } }));
    EXPECT_EQ(values.at(L"COUNT"), (CRegistryValue{ REG_DWORD, { 16, 0, 0, 0 } }));
    EXPECT_EQ(values.at(L"KEY"), (CRegistryValue{ REG_BINARY, { 10, 11 } }));

    // Adds a value and subkeys that the first script does not name. Unregistering must spare
    // Shared because of the foreign value, but take Cache with all its contents because of
    // ForceRemove.
    interpreter.RunScript(L"HKCU { Software { Shared { val Theirs = d 2 } Cache { a { b } } } }", true);
    interpreter.RunScript(script, false);
    EXPECT_THAT(software.Subkeys, ElementsAre(testing::Key(L"SHARED")));
    EXPECT_THAT(software.Subkeys.at(L"SHARED")->Values, ElementsAre(testing::Key(L"THEIRS")));

    // A key that cannot be opened at all is left alone, as if it were not there; one that opens but refuses a change
    // raises.
    software.Subkeys.at(L"SHARED")->GrantedAccess = KEY_NONE;
    interpreter.RunScript(script, false);
    EXPECT_THAT(software.Subkeys.at(L"SHARED")->Values, ElementsAre(testing::Key(L"THEIRS")));
    software.Subkeys.at(L"SHARED")->GrantedAccess = KEY_READ;
    EXPECT_THROW(interpreter.RunScript(L"HKCU { Software { Shared { val Theirs } } }", false), CLastErrorException);
    EXPECT_THAT(software.Subkeys.at(L"SHARED")->Values, ElementsAre(testing::Key(L"THEIRS")));

    // Nor does a key that is closed to us give way when the key above it is removed.
    interpreter.RunScript(L"HKCU { Software { Cache { Locked } } }", true);
    software.Subkeys.at(L"CACHE")->Subkeys.at(L"LOCKED")->GrantedAccess = KEY_NONE;
    // When registering, ForceRemove first deletes the old key with everything below it.
    EXPECT_THROW(interpreter.RunScript(L"HKCU { Software { ForceRemove Cache { } } }", true), CLastErrorException);
    EXPECT_TRUE(software.Subkeys.at(L"CACHE")->Subkeys.contains(L"LOCKED"));
}

TEST(RegistryScript, WritesNothingWhenItIsBroken)
{
    CUnicodeString deep;
    // A reader that calls itself for each level could run out of stack here; the script has to be
    // refused with an error instead.
    for (int level = 0; level < 100000; ++level)
        deep += L"a { ";
    for (const CUnicodeString& broken :
        CArray<CUnicodeString>{ L"%", L"%none%", L"HKXX { }", L"HKU {}", L"HKU { a", L"HKU { a\\b }", L"HKU = s x",
            L"HKU { a = x 1 }", L"HKU { a = d 0x }", L"HKU { a = b 123 }", L"HKU { 'a }", L"/* a", L"HKU { " + deep }) {
        // The valid part in front would create a key if anything were written before the whole
        // script had been checked.
        EXPECT_THROW(CRegScriptInterpreter().RunScript(L"HKLM { a } " + broken, true), CInternalError);
        EXPECT_TRUE(RootKey(HKEY_LOCAL_MACHINE).Key->Subkeys.empty());
    }
}

} // namespace
} // namespace Utility
