#include "elements/paragraphs/CaptionedObject.h"

#include "toolset/geometry/Rects.h"

namespace Paginax {

void CCaptionedObject::SetCaption(TSide side, const CCaption& paragraphs)
{
    captions[side] = paragraphs;
    isUpdated = false;
}

CSRect CCaptionedObject::CaptionsRect() const
{
    return UnionOfRects(captions, GetBoundingRect<const CCaption&>);
}

} // namespace Paginax
