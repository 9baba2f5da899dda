#include "models/compound/areas/BoxQueries.h"

namespace Paginax {
namespace {

// A line as good as this is text even where it touches a border.
constexpr CQuality minTextOnBorderQuality{ 614 };
// What lies inside a box may overlap its borders by so many pixels.
constexpr int innerTolerance = 1;

bool isGarbageLine(const CSeparatorsBox& box, const CPageAreaObject& object)
{
    return object.GetType() == PAOT_LineFragment
        && std::ranges::any_of(AllSides, [&](TSide side) { return object.Overlaps(box.GetBorder(side)); })
        && object.Area() <= box.Area()
        && object.Wrapped<CLineFragmentPAObject>().GetTextQuality() < minTextOnBorderQuality;
}

bool isInsideLine(const CSeparatorsBox& box, const CArray<const CLineFragment*>& lines)
{
    return std::ranges::any_of(lines, [&](const CLineFragment* line) { return box.IsInsideRect(line->Rect()); });
}

} // namespace

bool HasAnyObjectOutsideSeparatorsBox(
    const CPageArea& area, const CSeparatorsBox& box, const CPageAreaObjectTypes& types)
{
    const CSRect inner = box.CalculateRectWithoutBorders().Inflated(innerTolerance);
    return std::ranges::any_of(area.FillObjects(types, true),
        [&](const CPageAreaObject* object) { return !object->IsInsideRect(inner) && !isGarbageLine(box, *object); });
}

void FilterBoxesInsideLineFragments(const CPageArea& area, CArray<const CSeparatorsBox*>& boxes)
{
    const auto lines = area.GetIncapsulatedObjects<CLineFragmentPAObject>(area.Rect());
    std::erase_if(boxes, [&](const CSeparatorsBox* box) { return isInsideLine(*box, lines); });
}

} // namespace Paginax
