#include "models/pgx7/builders/DocumentBuilder.h"

#include "models/pgx7/builders/LayoutObjectsFilter.h"
#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/text/LayoutBuilder.h"
#include "models/pgx7/builders/text/LineBuilder.h"
#include "models/pgx7/builders/text/TextSimplifier.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Pgx7 {
namespace {

// A picture more than so many times as wide as tall is a stripe.
constexpr int minStripeAspect = 4;
// The last lines bridge gaps of so many line heights, but ask for more rows in common.
constexpr rational finalLineSpan{ 3, 1 };
constexpr rational finalVerticalOverlap{ 2, 3 };
constexpr rational finalLineVerticalOverlap{ 1, 2 };
constexpr rational finalPunctuationOverlap{ 2, 1 };

bool liesBeyond(const CImageObject& stripe, TSide side, const CSRect& content)
{
    const TAxis across = CrossAxis(AxisOf(side));
    return OutwardSign(side) * (stripe.Rect().Center(AxisOf(side)) - content.Side(side)) > 0
        && stripe.Rect().Interval(across).Intersects(content.Interval(across));
}

// A white gutter goes when its centre lies inside text. Deleting one changes no text, so each gutter asks an index of
// the text once.
void removeGuttersInsideText(CRXYCBlock& root)
{
    Paginax::CRectangularObjectsMap<const CImageObject> texts;
    for (const CImageObject& object : root.Objects) {
        if (object.HasAny(IOT_LINE | IOT_STRUCTURED))
            texts.AddObject(&object);
    }
    // The point query finds exactly the rectangles that contain the point.
    root.Separators.DeleteIf([&](const CImageObject& separator) {
        return separator.HasAny(IOT_WHITE_VERT_SEPARATOR)
            && !texts.Body().FindPointObjects(separator.Rect().Center()).empty();
    });
}

void filterChartsByPictures(CImageObjectList& objects)
{
    objects.DeleteIf([&](const CImageObject& chart) {
        return chart.HasAny(IOT_CHART) && std::ranges::any_of(objects, [&](const CImageObject& picture) {
            return &picture != &chart && picture.HasAny(IOT_PICTURE) && picture.Rect().Contains(chart.Rect())
                && (picture.Region.StepCount() < 2 || picture.Region.RectInRegion(chart.Rect()));
        });
    });
}

// The separators of the root block in list order, read down to a row as the list is walked from its first.
class CSeparatorsDownTo {
public:
    explicit CSeparatorsDownTo(const CImageObjectList& separators)
    {
        for (const CImageObject& separator : separators)
            all.push_back(&separator);
        isSortedByTop = std::ranges::is_sorted(all, {}, &CImageObject::Top);
    }

    // Those met before the first whose top lies below the row and whose top is at least the least top. A list kept
    // top-down gives them by a search; another is walked.
    std::span<const CImageObject* const> Between(int leastTop, int row) const
    {
        if (!isSortedByTop) {
            const auto end =
                std::ranges::find_if(all, [row](const CImageObject* separator) { return separator->Top() > row; });
            return { all.begin(), end };
        }
        const auto end = std::ranges::upper_bound(all, row, {}, &CImageObject::Top);
        const auto begin = std::ranges::lower_bound(all.begin(), end, leastTop, {}, &CImageObject::Top);
        return { begin, end };
    }

private:
    CArray<const CImageObject*> all;
    bool isSortedByTop = true;
};

// A sliver at the lower end of a vertical rule.
bool isRuleRemnant(const CImageObject& object, const CRXYCBlock& root, const CSeparatorsDownTo& separators)
{
    if (object.HasAny(IOT_LINE | IOT_STRUCTURED) || object.Rect().MaxDimension() > 3 * object.Rect().MinDimension()
        || (object.HasAny(IOT_PICTURE) && object.Height() > 4 * root.LineHeight))
        return false;
    const int leastTop = object.Bottom() - 2;
    return std::ranges::any_of(separators.Between(leastTop, object.Bottom() + 1), [&](const CImageObject* rule) {
        return rule->HasAny(IOT_BLACK_VERT_SEPARATOR) && rule->Bottom() >= object.Top() - 1
            && rule->Bottom() <= object.Top() + 2 && rule->Top() >= leastTop
            && rule->OverlapsHorizontally(object.Rect(), 1);
    });
}

} // namespace

void CDocumentBuilder::PostBuild()
{
    // Each stage takes the whole page; the host is asked before each whether to go on.
    using Paginax::PollAnalysisCancellation;
    PollAnalysisCancellation();
    cleanPictures();
    PollAnalysisCancellation();
    removeGuttersInsideText(root);
    PollAnalysisCancellation();
    filterChartsByPictures(root.Objects);
    PollAnalysisCancellation();
    finalLineBuild();
    PollAnalysisCancellation();
    filterLayoutObjects();
    PollAnalysisCancellation();
    layoutBuild();
    PollAnalysisCancellation();
    simplifyLayoutObjects();
}

// Takes out the stripes between the content and an edge of the page.
void CDocumentBuilder::cleanPictures()
{
    for (CImageObject& object : root.Objects)
        object.Type &= ~IOT_TEXT_IN_PICTURE;
    if (IsTextExtractionMode())
        return;

    const CSRect content = CalcChildsRect(root.Objects, IOT_CONTENT);
    MoveIf(root.Objects, pageObjectsList, [&](const CImageObject& object) {
        return object.HasAny(IOT_PICTURE) && !object.HasAny(IOT_XTEXT_OBJECT)
            && object.Width() > minStripeAspect * object.Height() && std::ranges::any_of(AllSides, [&](TSide side) {
                   return ReachesPageEdge[side] && liesBeyond(object, side, content);
               });
    });
}

void CDocumentBuilder::finalLineBuild()
{
    root.Objects.Append(punctuation);
    SortList(root.Objects);

    const int resolution = WorkingResolution();
    CLineBuilderParams params;
    params.MaxDistance = resolution;
    params.ColumnRelativeSpan = finalLineSpan;
    if (!Folimar::IsArabic(RunScript())) {
        params.VerticalOverlap = finalVerticalOverlap;
        params.LineVerticalOverlap = finalLineVerticalOverlap;
    }
    params.PunctuationOverlap = finalPunctuationOverlap;
    params.MinColumnLineHeight = resolution / 5;
    params.SpaceWidth = std::max({ root.SpaceWidth, root.Interline, resolution / 8 });
    params.RelativeSpan = std::max(finalLineSpan, rational(root.SpaceWidth, std::max(root.LineHeight, 1)));
    const CImageObjectList noGutters;
    CLineBuilder(root.Separators, noGutters, params).Build(root.Objects);

    if (IsTextExtractionMode()) {
        MoveIf(root.Objects, pageObjectsList, [](const CImageObject& object) {
            return object.HasAny(IOT_PUNCTUATION_MARK) && !object.HasAny(IOT_LINE_FRAGMENT);
        });
    } else {
        SelectMove(root.Objects, pageObjectsList, IOT_PUNCTUATION_MARK);
    }
}

void CDocumentBuilder::filterLayoutObjects()
{
    CLayoutObjectsFilter(pageObjectsList).Filter(root.Objects);
    const CSeparatorsDownTo separators(root.Separators);
    MoveIf(root.Objects, pageObjectsList,
        [&](const CImageObject& object) { return isRuleRemnant(object, root, separators); });
}

void CDocumentBuilder::layoutBuild()
{
    CImageObjectList rules;
    SelectCopy(root.Separators, rules, IOT_BLACK_VERT_SEPARATOR);
    const CLayoutBuilderParams params{
        .HorizontalGap = WorkingResolution() / 5,
        .AlignmentRatio = { 2, 3 },
        .HeightDifferenceRatio = { 2, 3 },
    };
    CLayoutBuilder(rules, params).Build(root.Objects);
}

void CDocumentBuilder::simplifyLayoutObjects()
{
    const int resolution = WorkingResolution();
    const CTextSimplifierParams params{
        .MinNeighbourHeight = resolution,
        .MinNeighbourWidth = resolution,
        .MinCoveredArea = Square(resolution),
        .MaxPartsAreaRatio = { 4, 5 },
        .MinEdgeOffset = 2 * resolution / 3,
    };
    CTextSimlpifier(params, root.Objects).Simplify();
}

} // namespace Pgx7
