#include "models/letter/BusinessLetterBodyBuilder.h"

namespace Paginax {
namespace {

// Poor text joins only a piece that is long enough to be the body for sure.
constexpr int minLinesAboveBadText = 5;
// Pieces of one body share these parts of the wider and of the narrower one's width.
constexpr rational minOverlapOfWider{ 1, 8 };
constexpr rational minOverlapOfNarrower{ 1, 2 };
// Their left edges differ by an indent at most. In line heights.
constexpr CFuzzyThreshold leftEdgesDistance{ 2, 20 };
constexpr CQuality similarityThreshold{ 716 };
// Their line heights differ by this share of the first at no cost, and by half of it at most.
constexpr rational sameLineHeightShare{ 1, 4 };

bool isBadTextUnderMuchGoodText(const CBusinessLetterBodyObject& good, const CBusinessLetterBodyObject& bad)
{
    return good.Bottom() < bad.Top() && good.LineCount() >= minLinesAboveBadText;
}

bool areObjectsSimilar(const CBusinessLetterBodyObject& first, const CBusinessLetterBodyObject& second)
{
    const int minOverlap = std::max(minOverlapOfWider.TruncOf(std::max(first.Width(), second.Width())),
        minOverlapOfNarrower.TruncOf(std::min(first.Width(), second.Width())));
    if (HorizontalOverlap(first.Rect(), second.Rect()) < minOverlap)
        return false;

    const int lineHeight = first.LineHeight();
    const CQuality sameMargin = leftEdgesDistance.Times(lineHeight).Below(std::abs(first.Left() - second.Left()));
    const CQuality sameType = FallingRamp(
        std::abs(lineHeight - second.LineHeight()), sameLineHeightShare.TruncOf(lineHeight), lineHeight / 2);
    return sameMargin * sameType > similarityThreshold;
}

} // namespace

CBusinessLetterBodyObject::CBusinessLetterBodyObject(const CLineDocumentModelObject& line, bool isGood)
    : CRectangularArea(line.Rect())
    , lineHeight(line.GetKernelHeight())
    , lineCount(1)
    , isGood(isGood)
{
}

CBusinessLetterBodyObject::CBusinessLetterBodyObject(const CParagraphDocumentModelObject& paragraph)
    : CRectangularArea(paragraph.Rect())
    , lineHeight(paragraph.GetLineHeight())
    , lineCount(SizeOf(paragraph.GetLines()))
    , isGood(true)
{
}

void CBusinessLetterBodyObject::Merge(CBusinessLetterBodyObject* other)
{
    VEXO_ASSUME(isGood);
    const int totalHeight = lineCount * lineHeight + other->lineCount * other->lineHeight;
    lineCount += other->lineCount;
    lineHeight = totalHeight / lineCount;
    SetRect(Rect() | other->Rect());
    other->Delete();
}

CBusinessLetterBodyBuilder::CBusinessLetterBodyBuilder(
    CList<CBusinessLetterBodyObject>& objects, const CArray<CSRect>& prohibitedRects)
    : objects(objects)
    , prohibitedRects(prohibitedRects)
{
}

void CBusinessLetterBodyBuilder::Build()
{
    while (build()) { }
}

// One pass; true when it merged anything.
bool CBusinessLetterBodyBuilder::build()
{
    bool hasMerged = false;
    for (CObject& object : objects) {
        while (object.Next() != nullptr && areFitToMerge(object, *object.Next())) {
            object.Merge(object.Next());
            hasMerged = true;
        }
    }
    return hasMerged;
}

bool CBusinessLetterBodyBuilder::areFitToMerge(const CObject& first, const CObject& second) const
{
    return first.IsGood() && !hasProhibitedRectBetween(first, second)
        && (second.IsGood() || isBadTextUnderMuchGoodText(first, second)) && areObjectsSimilar(first, second);
}

bool CBusinessLetterBodyBuilder::hasProhibitedRectBetween(const CObject& first, const CObject& second) const
{
    const CSInterval gap(std::min(first.Bottom(), second.Bottom()), std::max(first.Top(), second.Top()));
    return gap.Length() >= 0 && std::ranges::any_of(prohibitedRects, [&](const CSRect& rect) {
        return rect.VertInterval().Intersects(gap);
    });
}

} // namespace Paginax
