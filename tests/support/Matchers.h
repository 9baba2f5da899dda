// Matchers and printers for things on a page.
#pragma once

#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularArea.h>

#include <gmock/gmock.h>

#include <ostream>

namespace Paginax {

// The rectangle of a rectangle, of anything with Rect() or GetRect(), or of a pointer to such a thing.
template<class T>
CRect RectOfTested(const T& object)
{
    if constexpr (std::is_convertible_v<T, CRect>)
        return object;
    else if constexpr (requires { object.Rect(); })
        return object.Rect();
    else if constexpr (requires { object.GetRect(); })
        return object.GetRect();
    else
        return RectOfTested(*object);
}

class CNearMatcher {
public:
    using is_gtest_matcher = void;

    CNearMatcher(const CRect& expected, int tolerance);

    template<class T>
    bool MatchAndExplain(const T& object, std::ostream* explanation) const
    {
        return matches(RectOfTested(object), explanation);
    }
    void DescribeTo(std::ostream* stream) const;
    void DescribeNegationTo(std::ostream* stream) const;

private:
    CRect expected;
    int tolerance;

    bool matches(const CRect& actual, std::ostream* explanation) const;
};

// No edge lies further from the rectangle's than the tolerance, by default half a line of body text.
CNearMatcher Near(const CRect& rect, int tolerance = 25);
// The very rectangle.
CNearMatcher HasRect(const CRect& rect);

void PrintTo(CQuality quality, std::ostream* stream);

template<std::derived_from<CRectangularArea> T>
void PrintTo(T* area, std::ostream* stream)
{
    if (area == nullptr)
        *stream << "null";
    else
        *stream << area->Rect();
}

template<std::derived_from<CRectangularArea> T>
void PrintTo(const CPtr<T>& area, std::ostream* stream)
{
    PrintTo(area.Ptr(), stream);
}

} // namespace Paginax
