/*
 * Gathers the words and separators that the shadow estimates weigh, and works out how far a skewed
 * page reaches into the scan. Vertical words come straight from the extracted objects for CJK, and
 * otherwise from the finder for vertical running titles.
 */
#include "models/shadow/estimates/ShadedPage.h"

#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"
#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

// No skew takes more of the page at one side.
constexpr rational maxSkewMarginShare{ 1, 4 };

} // namespace

void CShadedPage::collectVertWordFragmentsInRegion(
    const Image::IRegion* region, CArray<const CWordFragment*>& words) const
{
    if (IsCjk()) {
        collectWordFragmentsInRegion(region, Objects().VerticalWordFragments(), words);
    } else if (Context.GetRecognizedObjects()->IsRecognitionAvailable() && !region->IsEmpty()) {
        // The finder gets an array of its own, so words the caller has already gathered survive
        // whatever it does to its output.
        CArray<const CWordFragment*> found;
        CVerticalRunningTitleHypothesesFinder(region, &Objects(), &Context.ExtractionParams())
            .FindVertWordFragments(found);
        AppendArray(found, words);
    }
}

void CShadedPage::collectVertWordFragmentsInRect(const CSRect& rect, CArray<const CWordFragment*>& words) const
{
    if (IsCjk())
        Objects().VerticalWordFragments().GetRectObjects(rect, words);
    else
        collectVertWordFragmentsInRegion(Image::MakeRegion(rect), words);
}

CSRect CShadedPage::estimateSkewUnshadedRect() const
{
    const CSRect page = Objects().PageRect();
    const rational angle = Context.GetPageObjects()->SkewAngle();
    // The arguments cross over because skew moves the left and right edges in proportion to the
    // height, and the top and bottom in proportion to the width. On a page of 2000 by 3000 the
    // insets stop at 500 and 750.
    const CSRect inner =
        page.Inflated(-std::min(SkewShift(page.Height(), angle), maxSkewMarginShare.TruncOf(page.Width())),
            -std::min(SkewShift(page.Width(), angle), maxSkewMarginShare.TruncOf(page.Height())));
    return inner.IsEmpty() ? page : inner;
}

void collectWordFragmentsInRegion(
    const Image::IRegion* region, const CWordFragments& source, CArray<const CWordFragment*>& words)
{
    // The bounding rectangle only narrows the search; a word in a notch of the region is dropped
    // by the exact test.
    for (const CWordFragment* word : source.GetRectObjects(region->Rect())) {
        if (HasObjectRegionIntersection(word, region))
            words.push_back(word);
    }
}

CArray<const CPageObject*> ExaminedObjectsOf(const CShadowDescription& description)
{
    CArray<const CPageObject*> objects;
    AppendArray(description.GetWordFragments(), objects);
    AppendArray(description.GetBlackSeparators(), objects);
    AppendArray(description.GetDottedSeparators(), objects);
    return objects;
}

} // namespace Paginax
