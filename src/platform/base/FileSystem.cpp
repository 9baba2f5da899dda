/*
 * Works on path text alone and does not look at the disk. One function normalises a path; the
 * other shortens it to a given number of characters, keeping the last name whole if it fits.
 */
#include <paginax/platform/base/FileSystem.h>

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Text.h>

#include <cerrno>
#include <filesystem>

namespace Vexo::FileSystem {
namespace {

constexpr std::wstring_view ellipsis = L"...";

// The text's beginning and an ellipsis, together of the given length.
std::wstring cutWithEllipsis(std::wstring_view text, std::size_t length)
{
    // Below a length of 3 the dots themselves are cut, so the subtraction that follows can't wrap
    // below zero.
    const std::wstring_view dots = ellipsis.substr(0, length);
    return std::wstring(text.substr(0, length - dots.size())).append(dots);
}

} // namespace

std::wstring CanonicalizePath(std::wstring_view path)
{
    return FromUtf8(std::filesystem::path(ToUtf8(path)).lexically_normal().native());
}

std::wstring CompactPath(std::wstring_view path, int maxLength)
{
    if (maxLength < 0)
        GenerateCheckLastError(EINVAL);
    const std::size_t length = maxLength;
    if (path.size() <= length)
        return std::wstring(path);

    const std::size_t lastSlash = path.rfind(L'/');
    if (lastSlash == std::wstring_view::npos)
        return cutWithEllipsis(path, length);
    const std::wstring_view slashAndName = path.substr(lastSlash);
    // With "/home/user/report.txt" and a length of 18, the name takes 11 and leaves 7 for the
    // beginning, giving "/hom.../report.txt". At 10 the name no longer fits whole, and the result
    // is ".../rep...".
    if (ellipsis.size() + slashAndName.size() <= length)
        return cutWithEllipsis(path, length - slashAndName.size()).append(slashAndName);
    return cutWithEllipsis(std::wstring(ellipsis).append(slashAndName), length);
}

} // namespace Vexo::FileSystem
