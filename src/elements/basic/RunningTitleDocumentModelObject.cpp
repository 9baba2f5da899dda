/*
 * Collects the lines of a running title; Update checks and orders them and must run after the last
 * AddLine, before GetLines.
 */
#include "elements/basic/RunningTitleDocumentModelObject.h"

#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {

static CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CRunningTitleDocumentModelObject::CRunningTitleDocumentModelObject()
    : CDocumentModelObject(DMOT_RunningTitle, uniqueIdGenerator.GetNextId())
{
}

CPtr<CRunningTitleDocumentModelObject> CRunningTitleDocumentModelObject::CreateObject()
{
    return MakeObject<CRunningTitleDocumentModelObject>();
}

void CRunningTitleDocumentModelObject::AddLine(const CLineDocumentModelObject* line)
{
    VEXO_ASSUME(line != nullptr);
    lines.emplace_back(line);
    isUpdated = false;
}

void CRunningTitleDocumentModelObject::Update()
{
    // Flags are compared here and not in AddLine, so they may still be set after lines were added.
    for (const auto& line : lines)
        VEXO_ASSUME(HasFlagsOf(*line));
    std::ranges::stable_sort(lines, {}, &CLineDocumentModelObject::GetBaseLine);
    // The old rectangle is kept in the union, so an update can widen it but never shrink it.
    SetRect(Rect() | UnionOfRects(lines, &CLineDocumentModelObject::Rect));
    isUpdated = true;
}

const CArray<CPtr<const CLineDocumentModelObject>>& CRunningTitleDocumentModelObject::GetLines() const
{
    VEXO_ASSUME(isUpdated);
    return lines;
}

} // namespace Paginax
