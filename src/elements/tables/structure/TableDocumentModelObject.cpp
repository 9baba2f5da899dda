/*
 * Wraps an analysed table for the page model: the constructor only stores the structure and
 * quality, and Update derives from them the rectangle and quality that others read.
 */
#include "elements/tables/structure/TableDocumentModelObject.h"

#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {

static CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CTableDocumentModelObject::CTableDocumentModelObject(const CTableStructure* tableStructure, CQuality givenQuality)
    : CCaptionedObject(DMOT_Table, uniqueIdGenerator.GetNextId())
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
    VEXO_ASSUME(structure.TableStructure != nullptr);
    structure.Rect = structure.TableStructure->Rect();
    // Captions widen only the object's own rectangle; it is rebuilt from the table's each time, so
    // repeated updates do not pile up.
    SetRect(structure.Rect | CaptionsRect());
    quality = structure.Quality;
    SetUpdated(true);
}

const CTableDocumentModelObjectStructure& CTableDocumentModelObject::GetStructure() const
{
    VEXO_ASSUME(IsUpdated());
    return structure;
}

CAlignmentVote CTableDocumentModelObject::GetAlignmentVote() const
{
    // Going through GetStructure makes the vote, too, require an earlier Update; a table of ten
    // rows passes 10.
    return { A_LeftAndRight, GetStructure().TableStructure->GetRowsCount() };
}

} // namespace Paginax
