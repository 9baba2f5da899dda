/*
 * Carries text to the standard output under one lock. The first text that is not empty opens the
 * stream, which fixes the encoding for good; each text then has its line breaks unified, is
 * encoded and is written in pieces.
 */
#include "utility/console/Console.h"

#include "utility/port/File.h"
#include "utility/port/LastError.h"
#include "utility/text/TextTools.h"

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Utility {
namespace {

// In bytes: 10000 go out as 4096, 4096 and 1808.
constexpr size_t maxPieceSize = 4096;
constexpr wchar_t newline[] = L"\r\n";

// A lone CR lets a terminal rewrite its line.
CUnicodeString preprocessNewlines(const CUnicodeString& text, bool keepLoneCarriageReturn)
{
    CUnicodeString result;
    for (const auto& [line, lineBreak] : LinesOf(text.c_str()))
        result.append(line).append(
            lineBreak.empty() || (keepLoneCarriageReturn && lineBreak == L"\r") ? lineBreak : newline);
    return result;
}

// The size tells, not the position, which is 0 also in a file opened for appending.
bool isNewDiskFile(int descriptor)
{
    struct stat status { };
    CheckSystemCall(fstat(descriptor, &status) == 0);
    return S_ISREG(status.st_mode) && status.st_size == 0;
}

} // namespace

// Constant initialisation makes the object usable from the constructors of other static objects.
constinit CConsole Console;

// The file's size must be looked at before the tag is written, as the tag itself makes the file
// non-empty.
CConsole::CWriteStream::CWriteStream(int descriptor)
    : descriptor(descriptor)
    , isTerminal(isatty(descriptor) != 0)
    , codePage(isNewDiskFile(descriptor) ? CP_Utf16 : CP_Utf8)
{
    if (codePage == CP_Utf16)
        writeFile(UnicodeFileTag);
}

void CConsole::CWriteStream::Write(const CUnicodeString& text) const
{
    // Line breaks are replaced while the text is still wide, so the encoding applies to them as
    // well.
    writeFile(EncodeText(preprocessNewlines(text, isTerminal), codePage));
}

void CConsole::CWriteStream::writeFile(std::string_view bytes) const
{
    for (size_t start = 0; start < bytes.size(); start += maxPieceSize)
        WriteAll(descriptor, bytes.substr(start, maxPieceSize));
}

void CConsole::Write(const CUnicodeString& text)
{
    if (text.empty())
        return;
    // Held over both the opening and the writing, so two threads can't each open the stream and
    // tag the file twice.
    const std::scoped_lock guard(lock);
    if (!stream.has_value())
        stream.emplace(STDOUT_FILENO);
    stream->Write(text);
}

void CConsole::WriteLine(const CUnicodeString& text)
{
    // Two separate writes. An empty text returns early from the first, and the line break then
    // opens the stream if need be.
    Write(text);
    Write(newline);
}

void CConsole::Printf(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Write(Vsprintf(format, arguments));
    va_end(arguments);
}

void CConsole::PrintfLine(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteLine(Vsprintf(format, arguments));
    va_end(arguments);
}

} // namespace Utility
