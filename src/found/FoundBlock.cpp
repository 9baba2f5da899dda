#include "found/FoundBlock.h"

#include "found/FoundTableBlock.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

template<class Block>
CPtr<Block> copyWithOwnRegion(const Block& block)
{
    const auto copy = MakeObject<Block>(block);
    copy->SetRegion(block.GetRegion()->Copy());
    return copy;
}

} // namespace

CFoundBlock::CFoundBlock(const Image::IRegion* connectedRegion)
{
    SetRegion(connectedRegion);
    VEXO_ASSUME(IsValidRegion(true));
}

void CFoundBlock::SetRect(const CSRect& rect)
{
    surroundingRect = rect;
    region = ImageWrapper::CreateRegion(rect);
}

void CFoundBlock::SetRegion(const Image::IRegion* newRegion)
{
    VEXO_ASSUME(newRegion != nullptr);
    region = newRegion;
    surroundingRect = region->Rect();
}

bool CFoundBlock::IsValidRegion(bool mustBeConnected) const
{
    if (region->IsEmpty())
        return false;
    return !mustBeConnected || region->IsCompatible() || ImageWrapper::CountConnectedComponents(region) == 1;
}

rational CFoundBlock::GetMaxExpansionInPuncts()
{
    return std::max({ CFoundContainerBlock::GetExpansionInPuncts(), CFoundTextBlock::GetExpansionInPuncts(),
        CFoundTableBlock::GetExpansionInPuncts(), CFoundPictureBlock::GetExpansionInPuncts(),
        CFoundChartBlock::GetExpansionInPuncts() });
}

CFoundContainerBlock::CFoundContainerBlock()
{
    SetRect({});
}

CPtr<CFoundBlock> CFoundContainerBlock::Duplicate() const
{
    const auto copy = MakeObject<CFoundContainerBlock>();
    for (const auto& child : children)
        copy->AddChild(child->Duplicate());
    return copy;
}

void CFoundContainerBlock::AddChild(CFoundBlock* child)
{
    children.emplace_back(child);
    SetRect(GetSurroundingRect() | children.back()->GetSurroundingRect());
    VEXO_ASSUME(IsValidRegion(false));
}

CPtr<CFoundBlock> CFoundTextBlock::Duplicate() const
{
    const auto orientation = Folimar::CreateTextOrientation();
    CopyObject(*textOrientation, *orientation);
    const auto copy = copyWithOwnRegion(*this);
    copy->SetTextOrientation(orientation);
    return copy;
}

CPtr<CFoundBlock> CFoundPictureBlock::Duplicate() const
{
    return copyWithOwnRegion(*this);
}

CPtr<CFoundBlock> CFoundChartBlock::Duplicate() const
{
    return copyWithOwnRegion(*this);
}

} // namespace Paginax
