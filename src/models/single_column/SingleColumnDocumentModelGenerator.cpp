/*
 * Reads a region as a single text column in up to three steps, each of which spends one pending
 * stage and yields an instance or null. Initialisation comes first, since it sets the coverage and
 * the clipped regions that the stages and the comparison of generators use. A stage finds its
 * incuts, extracts the column around them, has each incut analysed in a competition of its own,
 * and rates the result. The extracted lines are kept and shared between the stages.
 */
#include "models/single_column/SingleColumnDocumentModelGenerator.h"

#include "elements/columns/incuts/TextColumnIncutsFinder.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

using CIncuts = CSingleColumnDocumentModelGenerator::CIncuts;

constexpr CQuality minSplitQuality{ 960 };
constexpr CQuality garbageThreshold{ 896 };
constexpr CQuality minInstanceQuality{ 256 };
constexpr CQuality minIncutInstanceQuality{ 256 };
constexpr CQuality noAlignmentPenalty{ 896 };
constexpr CQuality unalignedMainTextPenalty{ 768 };
// Of the column's height, on one side.
constexpr rational maxIncutsHeightShare{ 3, 4 };

// The narrowest kernel that the search accepts. For a column 2400 wide it is 300 in a sure search
// and 200 otherwise.
int calculateMinIncutKernelWidth(int width, bool sure)
{
    return (sure ? rational(1, 8) : rational(1, 12)).RoundedOf(width);
}

// The widest incut that the search accepts. For a column 2400 wide it is 1800 in a sure search and
// 2250 otherwise.
int calculateMaxIncutWidth(int width, bool sure)
{
    return (sure ? rational(3, 4) : rational(15, 16)).RoundedOf(width);
}

rational calculateMinIncutHeightRatio(bool sure)
{
    return sure ? 4 : 2;
}

rational calculateMinIncutWidthRatio(bool sure)
{
    return sure ? 2 : 0;
}

void setIncutFinderParams(CTextColumnIncutsFinder& finder, int width, bool sure)
{
    finder.SetMinKernelWidth(calculateMinIncutKernelWidth(width, sure));
    finder.SetMaxWidth(calculateMaxIncutWidth(width, sure));
    finder.SetMinHeightRatio(calculateMinIncutHeightRatio(sure));
    finder.SetMinWidthRatio(calculateMinIncutWidthRatio(sure));
}

// Holds an incut of the loose search against the two width limits of the sure one. With a column
// 2400 wide, a kernel of 299 or a rectangle of 1801 makes it unsure, while 300 and 1800 still
// pass.
bool isUnsureIncut(const CTextColumnIncut& incut, int width)
{
    return incut.GetKernelWidth() < calculateMinIncutKernelWidth(width, true)
        || incut.Rect.Width() > calculateMaxIncutWidth(width, true);
}

// The height that the unframed incuts take on the side where they take more.
int calculateNonRxycIncutsHeight(const CIncuts& incuts)
{
    int left = 0;
    int right = 0;
    for (const CTextColumnIncut& incut : incuts) {
        // An incut with a separator box counts towards neither side, so it cannot make the incuts
        // too high.
        if (incut.HasSeparatorBox())
            continue;
        // The sum below knows two sides only, so an incut must lie on exactly one of them.
        VEXO_ASSUME(incut.IsLeft() != incut.IsRight());
        (incut.IsLeft() ? left : right) += incut.Rect.Height();
    }
    // The sides are not added up: heights of 300 and 200 on the left and 400 on the right give
    // 500.
    return std::max(left, right);
}

// A cheap test before the extraction, against the height of the region. In a region 1000 high,
// incuts of 750 on one side still pass and 751 do not.
bool isAprioryBadIncuts(const CIncuts& incuts, const CSRect& rect)
{
    return calculateNonRxycIncutsHeight(incuts) > maxIncutsHeightShare * rect.Height();
}

CQuality calculateIncutsPenalty(const CIncuts& incuts, const CTextColumnDocumentModelObject& column)
{
    // Measured against the extracted column, which may be shorter than its region, so incuts that
    // passed the earlier test can still cost something here. For a column 1000 high the ramp runs
    // from 500 to 1000.
    return FallingRamp(calculateNonRxycIncutsHeight(incuts), column.Height() / 2, column.Height());
}

// Anything but a bare picture.
bool hasText(const CDocumentModelObject* object)
{
    switch (object->GetDocumentModelObjectType()) {
    case DMOT_Paragraph:
    case DMOT_Table:
    case DMOT_TableOfContents:
    case DMOT_Chart:
        return true;
    case DMOT_Picture:
        // A caption on one side is enough to make the picture count as text.
        return std::ranges::any_of(
            AllSides, [&](TSide side) { return CheckCast<CPictureDocumentModelObject>(object)->HasCaption(side); });
    default:
        VEXO_UNREACHABLE();
    }
}

} // namespace

// Compares the regions clipped to their content, so that generators whose regions differ only in
// the margins around it count as identical. Without coverage there is no clipped region, and such
// a generator is identical to none.
bool CSingleColumnDocumentModelGenerator::IsIdentical(const CDocumentModelGenerator* other) const
{
    const auto* twin = DynamicCast<CSingleColumnDocumentModelGenerator>(other);
    return twin != nullptr && IsIdenticalByContextMainParams(other) && clippedRegion != nullptr
        && twin->clippedRegion != nullptr && clippedRegion->IsEqualTo(twin->clippedRegion);
}

// The mark takes effect in createIncutInstance, which gives noise no instance, whereupon
// createInstance drops the incut. Marks that are already set stay.
void CSingleColumnDocumentModelGenerator::setUnsureIncutsAsNoise(CIncuts& incuts, int width)
{
    for (CTextColumnIncut& incut : incuts) {
        if (isUnsureIncut(incut, width))
            incut.SetNoise(true);
    }
}

void CSingleColumnDocumentModelGenerator::DoInitialize()
{
    // If incuts are not to be searched for, only the last stage remains.
    isWithIncutsPending = isWithSureIncutsPending = !Context().Has(DMCA_DontSearchIncuts);
    isWithoutIncutsPending = true;
    if (!initialize())
        Stop();
}

// May return null while stages are still pending, so null does not mean that the generator is
// done.
CPtr<CDocumentModelInstance> CSingleColumnDocumentModelGenerator::DoGenerate()
{
    return hasPendingStage() ? generatePage() : nullptr;
}

bool CSingleColumnDocumentModelGenerator::initialize()
{
    const Image::IRegion* region = Context().GetRegion();
    CArray<const CRxycBlock*> garbage;
    coverage = CreateCoverageWithoutGarbage(Context(), minSplitQuality, garbageThreshold, garbage);
    if (coverage->Count() == 0)
        return false;

    const CSRect content = GetBoundingRect(coverage->Blocks());
    clippedRegion = region->Intersected(content);
    if (clippedRegion->IsEmpty())
        return false;

    // Moves the sides of the region inwards to the garbage that lies outside the content. With the
    // region's left at 0, the content's at 200 and a block from 50 to 120, the left side becomes
    // 120. A block from 20 to 60 then lies outside the bounds and changes nothing, so the order of
    // the blocks does not matter.
    CSRect bounds = region->Rect();
    for (const CRxycBlock* block : garbage) {
        for (const TSide side : AllSides) {
            if (GapBeyond(content, side, block->Rect()) >= 0 && GapBeyond(bounds, side, block->Rect()) < 0)
                bounds.SetSide(side, block->Rect().Side(OppositeSide(side)));
        }
    }
    VEXO_ASSUME(!bounds.IsEmpty());
    columnRegion = region->Intersected(bounds);
    // Parts that lie side by side cannot be one column, so the generator stops before any stage
    // runs.
    return !columnRegion->IsEmpty() && !FallsApartSideBySide(columnRegion, Context().Resolution());
}

CPtr<CDocumentModelInstance> CSingleColumnDocumentModelGenerator::generatePage()
{
    CIncuts incuts;
    const auto column = extractColumn(incuts);
    if (column == nullptr)
        return nullptr;
    const auto instance = createInstance(*column, incuts);
    return instance->GetEstimatedQuality() >= minInstanceQuality ? instance : nullptr;
}

CPtr<CTextColumnDocumentModelObject> CSingleColumnDocumentModelGenerator::extractColumn(CIncuts& incuts)
{
    // The flag is cleared before the work starts, so a stage that fails is not tried again.
    if (std::exchange(isWithIncutsPending, false))
        return extractColumnWithIncuts(incuts);
    if (std::exchange(isWithSureIncutsPending, false))
        return extractColumnWithSureIncuts(incuts);
    VEXO_ASSUME(isWithoutIncutsPending);
    isWithoutIncutsPending = false;
    return extractColumnWithoutIncuts(incuts);
}

CPtr<CTextColumnDocumentModelObject> CSingleColumnDocumentModelGenerator::extractColumnWithIncuts(CIncuts& incuts)
{
    incuts = findIncuts(false);
    const int width = columnRegion->Rect().Width();
    const int unsureCount = CountIf(incuts, [&](const auto& incut) { return isUnsureIncut(incut, width); });
    // The next stage would only repeat this one, or the last.
    if (unsureCount == 0 || unsureCount == SizeOf(incuts))
        isWithSureIncutsPending = false;
    return doExtractColumn(incuts);
}

CPtr<CTextColumnDocumentModelObject> CSingleColumnDocumentModelGenerator::extractColumnWithSureIncuts(CIncuts& incuts)
{
    incuts = findIncuts(true);
    return doExtractColumn(incuts);
}

// Takes the whole region rather than the part up to the garbage. As this is the last stage, no
// other one reads the shared lines after they are handed over here.
CPtr<CTextColumnDocumentModelObject> CSingleColumnDocumentModelGenerator::extractColumnWithoutIncuts(CIncuts& incuts)
{
    return CreateTextColumnExtractor(Context().GetRegion(), Context())
        .Extract(*Context().GetRxycPage(), {}, {}, extractLines(), incuts);
}

// Extracts the lines on first use and returns the same ones from then on, whichever stage asks
// first.
CLineExtractionResult& CSingleColumnDocumentModelGenerator::extractLines()
{
    if (!lines)
        doExtractLines(lines.emplace());
    return *lines;
}

void CSingleColumnDocumentModelGenerator::doExtractLines(CLineExtractionResult& result) const
{
    CTextColumnExtractor::ExtractLines(Context().GetRegion(), Context().GetPageObjects(), *Context().GetRxycPage(),
        Context().Has(DMCA_CjkText), Context().Has(DMCA_RtlText), result);
}

CIncuts CSingleColumnDocumentModelGenerator::findIncuts(bool onlySure)
{
    const CLineExtractionResult& text = extractLines();
    CTextColumnIncutsFinder finder(columnRegion, &Context().ExtractedObjects(),
        Context().GetPageObjects()->HasSourceDocument(), Context().GetRxycPage());
    // The limits follow from the width up to the garbage, so that dirty margins do not widen them.
    setIncutFinderParams(finder, columnRegion->Rect().Width(), onlySure);
    CIncuts incuts;
    finder.FindIncutsInColumn(text, incuts);
    return incuts;
}

// The column around the incuts; none when there are none, or when they would make a column of their own.
CPtr<CTextColumnDocumentModelObject> CSingleColumnDocumentModelGenerator::doExtractColumn(CIncuts& incuts) const
{
    if (incuts.empty() || isAprioryBadIncuts(incuts, columnRegion->Rect()))
        return nullptr;
    CTextColumnExtractor extractor = CreateTextColumnExtractor(Context().GetRegion(), Context());
    extractor.SetCreateIncutsByDropCaps(true);
    return extractor.Extract(*Context().GetRxycPage(), {}, {}, incuts);
}

CPtr<CDocumentModelInstance> CSingleColumnDocumentModelGenerator::createInstance(
    const CColumn& column, CIncuts& incuts) const
{
    CIncutInstances incutInstances;
    // Runs backwards so that erasing an incut does not shift those still to be visited; the
    // instances therefore come out in reverse order. Afterwards the list holds only incuts that
    // have an instance, and the penalty below counts no others.
    for (int i = SizeOf(incuts) - 1; i >= 0; --i) {
        auto analysed = createIncutInstance(incuts[i]);
        if (analysed.Instance != nullptr)
            incutInstances.push_back(std::move(analysed));
        else
            incuts.erase(incuts.begin() + i);
    }
    return MakeObject<CSingleColumnDocumentModelInstance>(
        *this, &column, std::move(incutInstances), calculateColumnPenalty(column, incuts));
}

CTextColumnIncutDocumentModelInstance CSingleColumnDocumentModelGenerator::createIncutInstance(
    const CTextColumnIncut& incut) const
{
    return { incut, incut.IsNoise() ? nullptr : generateIncutInstance(incut) };
}

CPtr<CDocumentModelInstance> CSingleColumnDocumentModelGenerator::generateIncutInstance(
    const CTextColumnIncut& incut) const
{
    // An incut that is not inverted is stretched to the edge of the context on its side, so that
    // what lies between them is analysed with it. With the context's left at 100, a left incut
    // from 130 to 400 is read from 100. An inverted one keeps its own rectangle.
    CSRect rect = incut.Rect;
    if (incut.IsLeft() && !incut.IsInverted())
        rect.left = Context().GetRect().left;
    if (incut.IsRight() && !incut.IsInverted())
        rect.right = Context().GetRect().right;
    const auto region = Context().GetRegion()->Intersected(rect);
    if (incut.HasIrregularShape())
        region->Intersect(incut.GetRegion());
    if (region->IsEmpty())
        return nullptr;
    // An incut as large as the whole region would set the same task again inside itself.
    VEXO_ASSUME(!region->IsEqualTo(Context().GetRegion()));
    return CreateIncutGenerator(CreateIncutContext(Context(), incut, region), incut)
        ->GenerateAcceptableInstance(minIncutInstanceQuality);
}

CQuality CSingleColumnDocumentModelGenerator::calculateColumnPenalty(const CColumn& column, const CIncuts& incuts) const
{
    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), Context().Has(DMCA_CjkText));
    // The product stops at the first worst factor, so a column without text is never compared with
    // the coverage.
    const CQuality penalty = LazyProductOf([&] { return calculateColumnPenalty(column); },
        [&] { return calculateIncutsPenalty(incuts, column); },
        [&] { return calculator.CalculateCutsQuality(*coverage, column); });
    // What the incuts cover is taken out first, or the column would be charged for losing text
    // that belongs to them.
    const auto textRegion = Context().GetRegion()->Subtracted(ImageWrapper::CreateRegion(incuts, RectOf));
    return ApplyColumnPenalties(penalty, calculator, column, textRegion);
}

// A column with no text at all is worthless. A known alignment costs nothing; a missing one costs
// one penalty, and a second on top if the column has main text paragraphs.
CQuality CSingleColumnDocumentModelGenerator::calculateColumnPenalty(const CColumn& column)
{
    if (std::ranges::none_of(column.GetObjects(), hasText))
        return WorstQuality;
    if (column.GetAlignment() != A_Undefined)
        return BestQuality;
    return column.GetMainTextParagraphsCount() == 0 ? noAlignmentPenalty
                                                    : noAlignmentPenalty * unalignedMainTextPenalty;
}

} // namespace Paginax
