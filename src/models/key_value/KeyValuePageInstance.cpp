/*
 * Gathers a form's paragraphs and tables into one list ordered by top, from which both the layout
 * and the region are made; each table structure first becomes a page object with the structure's
 * own quality.
 */
#include "models/key_value/KeyValuePageInstance.h"

#include "elements/tables/structure/TableDocumentModelObject.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {

CKeyValuePageInstance::CKeyValuePageInstance(const CDocumentModelGenerator& generator, const CParagraphs& paragraphs,
    bool keysOnLeft, const CTables& tables, CQuality quality)
    : CDocumentModelInstance(generator)
    , objects(paragraphs.begin(), paragraphs.end())
    , keysOnLeft(keysOnLeft)
    , quality(quality)
{
    for (const auto& structure : tables) {
        const auto table = CTableDocumentModelObject::CreateObject(structure, structure->GetQuality());
        table->Update();
        objects.emplace_back(table);
    }
    // The tables were appended behind the paragraphs, so the order that GetObjects promises comes
    // only from this sort.
    SortByTop(objects);
}

CPtr<CFoundLayout> CKeyValuePageInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& object : objects)
        creator.AddObject(object, GetRegion());
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CKeyValuePageInstance::CalculateObjectsRegion() const
{
    // The rectangle can cover ground outside the region, hence the intersection.
    return GetRegion()->Intersected(GetBoundingRect(objects));
}

} // namespace Paginax
