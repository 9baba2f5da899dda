#include "elements/tables/structure/TableDocumentModelObject.h"

#include "toolset/geometry/Rects.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {

static CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CTableDocumentModelObject::CTableDocumentModelObject(const CTableStructure* tableStructure, CQuality givenQuality)
    : CDocumentModelObject(DMOT_Table, uniqueIdGenerator.GetNextId())
    , structure{ {}, tableStructure, givenQuality }
{
}

CPtr<CTableDocumentModelObject> CTableDocumentModelObject::CreateObject(
    const CTableStructure* tableStructure, CQuality quality)
{
    return MakeObject<CTableDocumentModelObject>(tableStructure, quality);
}

void CTableDocumentModelObject::Update()
{
    structure.Rect = structure.TableStructure->Rect();
    SetRect(structure.Rect | UnionOfRects(captions, GetBoundingRect<const CCaption&>));
    quality = structure.Quality;
    isUpdated = true;
}

const CTableDocumentModelObjectStructure& CTableDocumentModelObject::GetStructure() const
{
    VEXO_ASSUME(isUpdated);
    return structure;
}

CAlignmentVote CTableDocumentModelObject::GetAlignmentVote() const
{
    return { A_LeftAndRight, GetStructure().TableStructure->GetRowsCount() };
}

void CTableDocumentModelObject::SetCaption(TSide side, const CCaption& paragraphs)
{
    captions[side] = paragraphs;
    isUpdated = false;
}

} // namespace Paginax
