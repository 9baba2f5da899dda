/*
 * Builds the result for one page with running titles: it holds the titles of the four sides and
 * the instance of the body, and turns them into a quality, a layout and a region. The constructor
 * takes only the title objects out of the hypotheses, while their common quality comes in
 * ready-made. The estimate weighs titles against body by their heights. For the layout, the titles
 * of each side are put into reading order before they join the blocks of the body.
 */
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CRunningTitles = CRunningTitlesDocumentModelInstance::CRunningTitles;

// Titles with nothing between them make a doubtful page.
constexpr CQuality emptyPagePenalty{ 768 };
// The titles' weight against the body's: their share of its height on top of the least, up to the most.
constexpr rational minTitlesWeight{ 1, 8 };
constexpr rational maxTitlesWeight{ 1, 4 };

void copyTo(const CRunningTitleHypotheses& hypotheses, CRunningTitles& titles)
{
    for (const auto& hypothesis : hypotheses)
        titles.emplace_back(hypothesis->runningTitle);
}

int calculateRunningTitlesHeight(const CRunningTitles& titles)
{
    // The height is that of the common box, so gaps between stacked titles count too.
    return GetBoundingRect(titles).Height();
}

// Takes off the leading titles that overlap horizontally, directly or through a chain.
CRunningTitles fillOverlapsHorizontallyRunningTitles(CRunningTitles& sortedByLeft)
{
    // The list must be sorted by left edge and not empty. Titles spanning 0-100, 80-200, 150-300
    // and 300-400 give a group of three: the first and third meet only through the second, and the
    // fourth starts at 300, which is not less than the right edge reached so far.
    int right = sortedByLeft.front()->Right();
    auto end = sortedByLeft.begin() + 1;
    for (; end != sortedByLeft.end() && (*end)->Left() < right; ++end)
        right = std::max(right, (*end)->Right());

    CRunningTitles group(sortedByLeft.begin(), end);
    sortedByLeft.erase(sortedByLeft.begin(), end);
    return group;
}

// The order of reading: stacks of titles from the left, each from the top.
CRunningTitles fillRunningTitles(const CRunningTitles& titles)
{
    CRunningTitles remaining = titles;
    SortByLeft(remaining);
    CRunningTitles ordered;
    while (!remaining.empty()) {
        // Each pass takes away at least the leftmost title, so the loop ends.
        CRunningTitles group = fillOverlapsHorizontallyRunningTitles(remaining);
        SortByTop(group);
        AppendArray(group, ordered);
    }
    VEXO_ASSUME(ordered.size() == titles.size());
    return ordered;
}

} // namespace

CRunningTitlesDocumentModelInstance::CRunningTitlesDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CPageTitleHypotheses& titles, const CDocumentModelInstance* page, CQuality runningTitlesQuality)
    : CDocumentModelInstance(generator)
    , page(page)
    , runningTitlesQuality(runningTitlesQuality)
{
    for (const TSide side : AllSides)
        copyTo(titles[side], runningTitles[side]);
}

CQuality CRunningTitlesDocumentModelInstance::CalculateQuality(
    CQuality titlesQuality, CQuality pageQuality, int titlesHeight, int pageHeight)
{
    // A body without height would make the share below divide by zero.
    if (pageHeight == 0)
        return titlesQuality * emptyPagePenalty;
    VEXO_ASSUME(pageHeight > 0);
    // Titles 50 high with a body of 1000 give 1/20 + 1/8 = 7/40, so 7 parts of titles to 40 of
    // body. Once the titles reach an eighth of the body's height the cap holds, and the ratio
    // stays at 1 to 4.
    const rational weight = std::min(rational(titlesHeight, pageHeight) + minTitlesWeight, maxTitlesWeight);
    return CQuality::CombineQualities(titlesQuality, weight.Numerator(), pageQuality, weight.Denominator());
}

CQuality CRunningTitlesDocumentModelInstance::EstimateQuality() const
{
    return CalculateQuality(runningTitlesQuality, page->GetSortingQuality(), calculateTopBottomRunningTitlesHeight(),
        page->GetObjectsRegion()->Rect().Height());
}

CPtr<CFoundLayout> CRunningTitlesDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const TSide side : { SD_Left, SD_Top })
        creator.AddLayout(createRunningTitlesLayout(runningTitles[side]), false);
    creator.AddLayout(page->GetLayout(), true);
    for (const TSide side : { SD_Bottom, SD_Right })
        creator.AddLayout(createRunningTitlesLayout(runningTitles[side]), false);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CRunningTitlesDocumentModelInstance::CalculateObjectsRegion() const
{
    ImageWrapper::CRegionBuilder builder;
    for (const auto& title : runningTitles | std::views::join)
        builder.Add(title->Rect());
    builder.Add(page->GetObjectsRegion());
    return builder.Build();
}

int CRunningTitlesDocumentModelInstance::calculateTopBottomRunningTitlesHeight() const
{
    // Side titles are left out: one as tall as an eighth of the body would by itself bring the
    // weight to its cap.
    return calculateRunningTitlesHeight(GetTopRunningTitles()) + calculateRunningTitlesHeight(GetBottomRunningTitles());
}

CPtr<CFoundLayout> CRunningTitlesDocumentModelInstance::createRunningTitlesLayout(const CRunningTitles& titles) const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& title : fillRunningTitles(titles))
        creator.AddObject(title, GetRegion());
    return creator.GetLayoutRW();
}

} // namespace Paginax
