// What the comparators need to look into instances.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/TextColumnIncutDocumentModelInstance.h"

namespace Paginax {

class CMarginTextDocumentModelInstance;
class CSingleColumnDocumentModelInstance;

namespace DocumentModelInstancesComparatorTools {

// The page inside a skewed, a shadow or a running titles instance; null for any other.
const CDocumentModelInstance* WrappedPageOf(const CDocumentModelInstance& instance);

// The instance of that class which the given one is or wraps, or null.
template<class Instance>
const Instance* FindInstance(const CDocumentModelInstance& instance)
{
    for (const CDocumentModelInstance* next = &instance; next != nullptr; next = WrappedPageOf(*next)) {
        if (const Instance* found = DynamicCast<Instance>(next))
            return found;
    }
    return nullptr;
}

template<class Instance>
bool HoldsInstance(const CDocumentModelInstance& instance)
{
    return FindInstance<Instance>(instance) != nullptr;
}

// The first one's, unless the second holds one too.
template<class Instance>
const Instance* FindInstanceOnlyIn(const CDocumentModelInstance& first, const CDocumentModelInstance& second)
{
    return HoldsInstance<Instance>(second) ? nullptr : FindInstance<Instance>(first);
}

// The parts of the compound page that the instance is or wraps; none for any other.
CArray<const CDocumentModelInstance*> PartsOf(const CDocumentModelInstance& instance);

// Those that exist, the left one first.
CArray<const CTextColumnDocumentModelObject*> MarginColumnsOf(const CMarginTextDocumentModelInstance& page);

// The first incut that overlaps the rectangle, unless it holds all of it; else null.
const CTextColumnIncut* FindIncutThatCuts(
    const CSRect& rect, const CArray<CTextColumnIncutDocumentModelInstance>& incuts);
// The same, when the rectangle lies only in part in the region of the column's text.
const CTextColumnIncut* FindIncutThatCuts(const CSRect& rect, const CSingleColumnDocumentModelInstance& single);

// Of columns from left to right. Overlaps count as 0.
int SumOfGutters(const CArray<CSRect>& columns);

// The blocks of one class in the instance's layout.
template<class Block>
CArray<const Block*> BlocksOf(const CDocumentModelInstance& instance)
{
    return instance.GetLayout()->LeavesOf<Block>();
}

// The objects of one class in the column.
template<class Object>
CArray<const Object*> ObjectsOf(const CTextColumnDocumentModelObject& column)
{
    CArray<const Object*> found;
    for (const auto& object : column.GetObjects()) {
        if (const Object* wanted = DynamicCast<Object>(object.Ptr()))
            found.push_back(wanted);
    }
    return found;
}

// The line height of an object or an instance; so many points when it has none.
int LineHeightOr(const auto& text, int points, int resolution)
{
    return text.GetLineHeight() != -1 ? text.GetLineHeight() : FromPunctsToPixels(points, resolution);
}

} // namespace DocumentModelInstancesComparatorTools

using namespace DocumentModelInstancesComparatorTools;

} // namespace Paginax
