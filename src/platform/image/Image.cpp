/*
 * Derives an image's single resolution and its text-layer flag from its other getters, and writes
 * a whole run-length line as one cycle of getting the buffer, filling, committing and releasing
 * it.
 */
#include <paginax/platform/image/Image.h>

#include <algorithm>
#include <cwchar>

namespace Image {

int IImageInfo::GetResolution() const
{
    VEXO_ASSUME(GetXResolution() == GetYResolution());
    return GetXResolution();
}

bool IImageInfo::IsPDFWithTextLayer() const
{
    const CImageProperties* properties = GetProperties();
    if (properties == nullptr)
        return false;
    const auto property = properties->find(L"isPDFWithTextLayer");
    if (property == properties->end())
        return false;

    const std::wstring& text = property->second;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    // The whole text must be a nonzero 32-bit number: "1" passes, "1x" stops early, and
    // "4294967296" is out of range.
    return end == text.c_str() + text.size() && value != 0 && std::in_range<int32_t>(value);
}

void IRLEImageWriter::SetLine(int y, std::span<const CRleStroke> strokes)
{
    // One stroke more than given, so that an empty line still has room for its sentinel.
    CRleStroke* end = std::ranges::copy(strokes, GetLineBuffer(y, static_cast<int>(strokes.size()) + 1)).out;
    *end++ = CRleStroke::Sentinel;
    CommitLine(y, end);
    ReleaseLine(y);
}

} // namespace Image
