// Joins the vertical word fragments of a source document that stand one above the other into crude words. These show
// where a table has vertical text at all.
#pragma once

#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CBuiltVerticalWord : public CListNode<CBuiltVerticalWord>, public CRectangularArea {
public:
    explicit CBuiltVerticalWord(const CWordFragment* fragment)
        : CRectangularArea(fragment->Rect())
    {
    }

    void MergeWith(const CBuiltVerticalWord& other) { SetRect(Rect() | other.Rect()); }
};

class CVertCrudeXWordBuilder : public CAbstractObjectBuilder<CBuiltVerticalWord> {
protected:
    void PrepareToBuild(CList<CBuiltVerticalWord>& words) override;
    bool CanMerge(const CBuiltVerticalWord*) const override { return true; }
    bool TryToMerge(CBuiltVerticalWord*& current, CBuiltVerticalWord* candidate) const override;
    bool CanGoForward(const CBuiltVerticalWord* current, const CBuiltVerticalWord* candidate) const override;
    bool CanGoBackward(const CBuiltVerticalWord*, const CBuiltVerticalWord*) const override { return false; }
};

} // namespace Paginax
