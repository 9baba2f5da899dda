// A test page together with its XY-cut view.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "elements/xycut/RxycSplitResult.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {

class CCutPage : public CTestPage {
public:
    using CTestPage::CTestPage;

    // Made on first use: draw the page before.
    const CRxycPage& Cut()
    {
        if (cut == nullptr)
            cut = MakeObject<CRxycPage>(Region(), Objects(), &Params(), !Params().IsCjk());
        return *cut;
    }
    const CRxycBlock& Root() { return Cut().GetRootBlock(); }
    CArray<const CRxycBlock*> Leaves() { return Cut().CreateCoverage(WorstQuality)->Blocks(); }

    // A block outside the tree, with the words that meet it.
    std::unique_ptr<CRxycBlock> Block(const CSRect& rect, const CArray<CSRect>& excludeRects = {})
    {
        auto block = std::make_unique<CRxycBlock>(Cut(), rect);
        block->SetExcludeRects(excludeRects);
        for (const CWordFragment* word : Root().WordFragments().GetRectObjects(rect))
            block->AddWordFragment(word);
        block->CalculateProperties();
        return block;
    }

private:
    CPtr<CRxycPage> cut;
};

inline CArray<CSRect> LeafRects(CCutPage& page)
{
    return RectsOf(page.Leaves());
}

} // namespace Paginax
