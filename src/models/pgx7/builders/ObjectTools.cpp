/*
 * Helpers that take an object out of a block, grow an owner over a part, and choose the script
 * class.
 */
#include "models/pgx7/builders/ObjectTools.h"

#include "models/pgx7/splitter/TextRotator.h"

namespace Pgx7 {

void MoveOutOfBlock(CImageObject& object, const CRXYCBlock& block, CImageObjectList& list)
{
    CTextRotator::RotateObject(-block.Skew, &object);
    MoveTo(object, list);
}

void Cover(CImageObject& owner, const CImageObject& part)
{
    // The part is only read; it stays in its own list.
    owner.SetRect(owner.Rect() | part.Rect());
    owner.AddStatistics(part);
}

Folimar::TTextGraphicsType RunScript()
{
    const Paginax::IObjectsExtractionParams* params = CQXGlobal::Params.ExtractionParams;
    return params == nullptr ? Folimar::TGT_Latin : params->TextGraphicsType();
}

} // namespace Pgx7
