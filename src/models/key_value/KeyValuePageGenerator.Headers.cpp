// Turns the header strips and the inverted headers into paragraphs.
#include "models/key_value/KeyValuePageGenerator.h"
#include "elements/lines/LinesExtractor.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/profiles/IntervalTools.h"

namespace Paginax {
namespace {

// A header holds a few lines.
constexpr CFuzzyThreshold headerLinesCount{ 4, 24 };

// The amount by which a line's rectangle may stick out of the region. The check in
// extractHeaderLines and the enlarged region in addParagraphFromLines must use the same value, or
// a line accepted by the first could fail in the second.
constexpr int maxOutstanding = CLinesExtractor::GetMaxWordFragmentOutstanding();

// The rows in which no line could be extracted count as worst.
CQuality calcHeaderQuality(const CSRect& header, const CLineExtractionResult& text)
{
    CQuality quality = headerLinesCount.Below(SizeOf(text.Lines));
    for (const auto& line : text.Lines)
        quality *= line->GetQuality();

    const int failedHeight = IntervalTools::TotalLength(text.FailureIntervals);
    if (failedHeight <= 0)
        return quality;
    if (failedHeight >= header.Height())
        return WorstQuality;
    // Weighted by rows: in a header 100 high with 25 failed rows, the lines' quality weighs 75 and
    // the worst quality 25. The two returns above keep both weights positive.
    return CQuality::CombineQualities(quality, header.Height() - failedHeight, WorstQuality, failedHeight);
}

} // namespace

// Returns the quality of the headers weighted by height, and separately, in penalty, the product
// over their leftover words. Without headers both are best. Paragraphs of inverted zones follow
// those of all plain headers, whatever their place on the page.
CQuality CKeyValuePageGenerator::createParagraphsFromHeaders(CParagraphs& paragraphs, CQuality& penalty) const
{
    penalty = BestQuality;
    CArray<CQualityPerPiece> pieces;
    for (const CSRect& header : headers)
        pieces.emplace_back(createParagraphsFromHeader(header, false, paragraphs, penalty), header.Height());
    for (const CInvertedZone* zone : invertedHeaders)
        pieces.emplace_back(createParagraphsFromHeader(zone->Rect(), true, paragraphs, penalty), zone->Height());
    return pieces.empty() ? BestQuality : CQuality::CombineGeometricQualities(pieces);
}

CQuality CKeyValuePageGenerator::createParagraphsFromHeader(
    const CSRect& header, bool isInverted, CParagraphs& paragraphs, CQuality& penalty) const
{
    VEXO_ASSUME(!header.IsEmpty());
    const CLineExtractionResult text = extractHeaderLines(header, isInverted);
    for (const auto& word : text.WordFragments)
        penalty *= calcPenaltyForLostObject(*word);
    // A header without lines adds no paragraph, but is still rated below.
    if (!text.Lines.empty())
        addParagraphFromLines(text.Lines, isInverted, paragraphs);
    return calcHeaderQuality(header, text);
}

CLineExtractionResult CKeyValuePageGenerator::extractHeaderLines(const CSRect& header, bool isInverted) const
{
    CLineExtractionResult text;
    const auto region = Context().GetRegion()->Intersected(header);
    // The empty result has no failure intervals either, so no rows of this header count as failed.
    if (region->IsEmpty())
        return text;

    CLinesExtractor extractor(region, Context().GetPageObjects(), {}, isInverted, false, false);
    extractor.ProhibitDropCaps(true);
    extractor.Extract(text);
    for (const auto& line : text.Lines) {
        const CRect core = line->Rect().Inflated(-maxOutstanding);
        VEXO_ASSUME(core.IsEmpty() || Context().GetRegion()->Contains(core));
    }
    return text;
}

// One paragraph, unless its rectangle would leave the region.
void CKeyValuePageGenerator::addParagraphFromLines(const CLines& lines, bool isInverted, CParagraphs& paragraphs) const
{
    VEXO_ASSUME(!lines.empty());
    const auto region = Context().GetRegion()->Inflated(maxOutstanding, maxOutstanding);
    // The inner loop advances the iterator. It takes its first line untested, so each pass uses up
    // at least one line.
    for (auto line = lines.begin(); line != lines.end();) {
        VEXO_ASSUME(region->Contains(CRect((*line)->Rect())));
        const auto paragraph = CParagraphDocumentModelObject::CreateObject();
        paragraph->SetInverted(isInverted);
        CSRect box;
        do {
            VEXO_ASSUME((*line)->IsInverted() == isInverted);
            paragraph->AddLine(*line);
            // Two lines can each fit while their common box does not: in an L-shaped region, a
            // short line beside the notch and a long one below it make a box that covers the
            // notch. The long line then starts a new paragraph.
            box |= (*line)->Rect();
        } while (++line != lines.end() && region->Contains(CRect(box | (*line)->Rect())));

        paragraph->Update();
        VEXO_ASSUME(paragraph->Rect() == box);
        paragraphs.emplace_back(paragraph);
    }
}

} // namespace Paginax
