// The exceptions of the base library, all thrown by value, and the macros that state assumptions.
#pragma once

#include <paginax/platform/base/Namespaces.h>

#include <array>
#include <exception>
#include <string>
#include <string_view>

// Raises the internal error, in every build, unless the condition holds. Usable in constexpr functions.
#define VEXO_ASSUME(...)                                                                                               \
    (__builtin_expect(static_cast<bool>(__VA_ARGS__), true)                                                            \
            ? void()                                                                                                   \
            : ::Vexo::GenerateInternalError(#__VA_ARGS__, __FILE__, __LINE__))

// Raises the internal error at a place that must not be reached. Does not return.
#define VEXO_UNREACHABLE() ::Vexo::GenerateInternalError("unreachable", __FILE__, __LINE__)

namespace Vexo {

class CException : public std::exception {
public:
    explicit CException(std::string description);

    const char* what() const noexcept override;

private:
    std::string description;
};

// A broken assumption: a fault of the program, which nothing catches to carry on.
class CInternalError : public CException {
public:
    CInternalError(const char* expression, const char* file, int line);

    const char* File() const { return file; }
    int Line() const { return line; }

private:
    const char* file;
    int line;
};

// The user asked for the work to stop.
class CUserException : public CException {
public:
    explicit CUserException(std::string description = "Cancelled by the user");
};

// Names an error whose text lives in the host's message tables.
class CMessage {
public:
    constexpr explicit CMessage(std::wstring_view identifier)
        : identifier(identifier)
    {
    }

    constexpr std::wstring_view Identifier() const { return identifier; }
    constexpr bool operator==(const CMessage&) const = default;

private:
    std::wstring_view identifier;
};

inline constexpr CMessage ERR_BAD_ARCHIVE{ L"ERR_BAD_ARCHIVE" };
inline constexpr CMessage ERR_DIVIDE_ZERO{ L"ERR_DIVIDE_ZERO" };
inline constexpr CMessage ERR_RATIONAL_OVERFLOW{ L"ERR_RATIONAL_OVERFLOW" };

// A failed check of outside input: a message and the three texts to be placed in it.
class CCheckException : public CException {
public:
    CCheckException(const CMessage& message, std::array<std::wstring, 3> parameters);

    const CMessage& Message() const { return message; }
    const std::array<std::wstring, 3>& Parameters() const { return parameters; }

private:
    CMessage message;
    std::array<std::wstring, 3> parameters;
};

// A failed system call, with its errno value.
class CLastErrorException : public CException {
public:
    explicit CLastErrorException(int errorCode);

    int ErrorCode() const { return errorCode; }

private:
    int errorCode;
};

[[noreturn, gnu::cold]] void GenerateInternalError(const char* expression, const char* file, int line);
[[noreturn, gnu::cold]] void GenerateCheck(
    const CMessage& message, std::wstring_view first = {}, std::wstring_view second = {}, std::wstring_view third = {});
// Lack of memory becomes std::bad_alloc, any other errno value a CLastErrorException.
[[noreturn, gnu::cold]] void GenerateCheckLastError(int errorCode);
[[noreturn]] void ThrowUserException();

// Raises the message unless the condition holds.
constexpr void check(bool condition, const CMessage& message, std::wstring_view first = {},
    std::wstring_view second = {}, std::wstring_view third = {})
{
    if (!condition)
        GenerateCheck(message, first, second, third);
}

} // namespace Vexo
