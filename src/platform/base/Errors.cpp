/*
 * Defines the exceptions of the library and the functions that throw them. Each exception builds
 * its whole description when it is constructed, so what() only hands out the stored text, which
 * lives as long as the exception does.
 */
#include <paginax/platform/base/Errors.h>

#include <paginax/platform/base/Text.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace Vexo {
namespace {

std::string describe(const CMessage& message, const std::array<std::wstring, 3>& parameters)
{
    std::string description = ToUtf8(message.Identifier());
    // The first parameter that is not empty follows a colon and later ones a comma: "Id: a, b".
    // With no parameters the identifier stands alone.
    const char* separator = ": ";
    for (const std::wstring& parameter : parameters) {
        if (parameter.empty())
            continue;
        description += separator + ToUtf8(parameter);
        separator = ", ";
    }
    return description;
}

} // namespace

CException::CException(std::string description)
    : description(std::move(description))
{
}

const char* CException::what() const noexcept
{
    return description.c_str();
}

CInternalError::CInternalError(const char* expression, const char* file, int line)
    : CException(std::string("Internal error at ") + file + ":" + std::to_string(line) + ": " + expression)
    , file(file)
    , line(line)
{
}

CUserException::CUserException(std::string description)
    : CException(std::move(description))
{
}

// The base is initialised before the members, so describe reads the parameters before they are
// moved from.
CCheckException::CCheckException(const CMessage& message, std::array<std::wstring, 3> parameters)
    : CException(describe(message, parameters))
    , message(message)
    , parameters(std::move(parameters))
{
}

CLastErrorException::CLastErrorException(int errorCode)
    : CException(std::generic_category().message(errorCode))
    , errorCode(errorCode)
{
}

void GenerateInternalError(const char* expression, const char* file, int line)
{
    throw CInternalError(expression, file, line);
}

void GenerateCheck(const CMessage& message, std::wstring_view first, std::wstring_view second, std::wstring_view third)
{
    // The views are copied into strings, because the exception outlives the caller's buffers.
    throw CCheckException(message, { std::wstring(first), std::wstring(second), std::wstring(third) });
}

void GenerateCheckLastError(int errorCode)
{
    // Lack of memory is reported as it is by operator new, so one handler serves both.
    if (errorCode == ENOMEM)
        throw std::bad_alloc();
    throw CLastErrorException(errorCode);
}

void ThrowUserException()
{
    throw CUserException();
}

} // namespace Vexo
