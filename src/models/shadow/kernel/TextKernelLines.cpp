/*
 * Builds the text lines of a page, throws out those that are probably shadow, picture or noise,
 * and hands over the rest split into horizontal and vertical ones. The typical line height is
 * measured on the unfiltered lines and then serves as the yardstick for the size filters. Each
 * filter erases from one shared list of borrowed pointers, so a line must pass them all. The skew
 * rectangle, also offered to callers, decides which inverted lines are too near the border to be
 * believed.
 */
#include "models/shadow/kernel/TextKernelLines.h"

#include "elements/separators/SeparatorTools.h"
#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Words are joined strictly, so that the facing page's text forms lines of its own. In line heights.
constexpr rational maxWordGap(2);
constexpr rational maxWordShift(2, 5);
constexpr rational maxHieroglyphGap(7, 8);
constexpr rational maxHieroglyphShift(1);

// The very edge of a scan is doubtful even without skew; no skew takes more than these parts of the page.
constexpr int edgeMarginInPuncts = 5;
// These cap the skew shift and the fixed margin together, so at least half the width and three
// quarters of the height always remain.
constexpr rational maxSideMarginShare(1, 4);
constexpr rational maxTopMarginShare(1, 8);

constexpr CQuality minLineQuality{ 409 };

constexpr int minLineLengthInPuncts = 2;
constexpr int minHieroglyphicLineLengthInPuncts = 6;

// A line thicker than both of these is a heading only if it is clearly text. Blots pass for hieroglyphs more easily.
constexpr int bigLineSizeInPuncts = 18;
constexpr int bigLineSizeInLineHeights = 3;
// A line that scores exactly a bound is dropped here, while one that scores exactly
// `minLineQuality` stays.
constexpr CQuality bigLineQualityBound{ 409 };
constexpr CQuality bigHieroglyphicLineQualityBound{ 682 };
constexpr CQuality bigLineTextQualityBound{ 512 };

// So many words cannot make a line that is thicker than long.
constexpr int minStrangeLineWords = 3;

constexpr int minPictureSizeInPuncts = 10;
// A line is judged by its words other than punctuation marks.
constexpr CQuality maxLetterPunctuationQuality{ 512 };
constexpr CQuality minLettersQuality{ 245 };

using CLines = CArray<const CLineFragment*>;
using CWords = CArray<const CWordFragment*>;

// Length and thickness follow the line's own axis, so for a vertical line the length is its height
// on the page.
int lengthOf(const CLineFragment* line)
{
    return line->Rect().Length(line->Axis());
}

int thicknessOf(const CLineFragment* line)
{
    return line->Rect().Length(CrossAxis(line->Axis()));
}

// Separators of all three kinds go into one list, for the builder to take into account together.
// The filtering parameters stay null except for CJK text, where picture and punctuation lines are
// dropped during building.
CPtr<const CLineFragments> buildLineFragments(const CTextKernelSource& source)
{
    CArray<const CRectangularArea*> separators;
    AppendArray(source.BlackSeparators, separators);
    AppendArray(source.DottedSeparators, separators);
    AppendArray(source.WhiteSeparators, separators);

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(source.ExtractionParams.TextGraphicsType());
    CPtr<ILineFragmentsFilteringParams> filtering;
    if (source.ExtractionParams.IsCjk()) {
        building->maxWordGap = maxHieroglyphGap;
        building->maxWordShift = maxHieroglyphShift;
        building->trustWeakWords = true;
        building->preferLongLines = false;
        filtering = service->CreateLineFilteringParams();
        filtering->dropPictureLines = true;
        filtering->dropPunctuationLines = true;
    } else {
        building->maxWordGap = maxWordGap;
        building->maxWordShift = maxWordShift;
        building->preferLongLines = true;
    }
    return service->CreateSession(source.ExtractionParams)
        ->BuildLineFragments(source.WordFragments, separators, source.ExtractedObjects, *building, filtering);
}

int calculateLineHeight(const CLines& lines)
{
    return WeightedMedianOf(lines, thicknessOf, lengthOf).value_or(-1);
}

void filterLineFragmentsByQuality(CLines& lines)
{
    std::erase_if(lines, [](const CLineFragment* line) { return line->GetTextQuality() < minLineQuality; });
}

// White specks in a dark border look like inverted text.
void filterInvertedLineFragments(CLines& lines, const CSRect& skewUnshadedRect)
{
    std::erase_if(
        lines, [&](const CLineFragment* line) { return line->IsInverted() && !line->IsInsideRect(skewUnshadedRect); });
}

void filterSmallLineFragments(CLines& lines, int lineHeight, const CTextKernelSource& source)
{
    const int resolution = source.ExtractedObjects.Resolution();
    // Only the CJK limit grows with the line height. At a height of -1 the half is 0, and the
    // limit in puncts decides alone.
    const int minLength = source.ExtractionParams.IsCjk()
        ? std::max(FromPunctsToPixels(minHieroglyphicLineLengthInPuncts, resolution), lineHeight / 2)
        : FromPunctsToPixels(minLineLengthInPuncts, resolution);
    std::erase_if(lines, [&](const CLineFragment* line) { return lengthOf(line) < minLength; });
}

void filterBigLineFragments(CLines& lines, int lineHeight, const CTextKernelSource& source)
{
    // Without a typical height there is nothing to compare a thickness with, so no line is called
    // big.
    if (lineHeight == -1)
        return;
    // The larger limit wins: at a line height of 40 pixels a line may be at least 120 thick before
    // its quality is asked.
    const int maxThickness = std::max(FromPunctsToPixels(bigLineSizeInPuncts, source.ExtractedObjects.Resolution()),
        bigLineSizeInLineHeights * lineHeight);
    const CQuality bound = source.ExtractionParams.IsCjk() ? bigHieroglyphicLineQualityBound : bigLineQualityBound;
    std::erase_if(lines, [&](const CLineFragment* line) {
        if (thicknessOf(line) <= maxThickness)
            return false;
        // The positions of words are left out where lines bend, and the text quality must make up
        // for it: the bound rises from 409 to 512, but stays at 682 for CJK.
        if (source.TextQualityOnly)
            return line->GetTextQuality() <= std::max(bound, bigLineTextQualityBound);
        // The product demands both: good text with badly placed words fails as surely as well
        // placed words that hardly look like text.
        return line->GetTextQuality() * line->GetWordFragmentsPositionQuality() <= bound;
    });
}

void filterStrangeLineFragments(CLines& lines)
{
    std::erase_if(lines, [](const CLineFragment* line) {
        return std::ranges::distance(line->WordFragments()) >= minStrangeLineWords
            && lengthOf(line) < thicknessOf(line);
    });
}

// Looks through all words of the page, not just those in the source's list, for big ones that are
// neither text nor punctuation.
CWords findPictureWords(const IExtractedObjects& objects)
{
    const int minSize = FromPunctsToPixels(minPictureSizeInPuncts, objects.Resolution());
    return Filtered(objects.WordFragments(), [&](const CWordFragment* word) {
        VEXO_ASSUME(!word->IsVertical());
        return !word->IsInverted() && word->XObjectInfo() == nullptr && word->Rect().MinDimension() >= minSize
            && word->TextQuality() <= WorstQuality && word->PunctuationQuality() <= WorstQuality;
    });
}

// Its words are text, and they reach both of its long edges.
bool looksLikeTextLine(const CLineFragment& line)
{
    const TAxis across = CrossAxis(line.Axis());
    const int start = line.Rect().Start(across);
    const int end = line.Rect().End(across);
    const int size = end - start;
    // For a line from 100 to 130 across, a word fits fully if it starts within 100 to 115 and ends
    // within 115 to 130. The fit fades to nothing at 90 and 120 for the start, and at 110 and 140
    // for the end.
    const CFuzzyInterval nearEdge{ start - size / 3, start, start + size / 2, start + 2 * size / 3 };
    const CFuzzyInterval farEdge{ end - 2 * size / 3, end - size / 2, end, end + size / 3 };

    CArray<CQualityPerPiece> text;
    CArray<CQualityPerPiece> edges;
    for (const CWordFragment* word : line.WordFragments()) {
        if (word->PunctuationQuality() > maxLetterPunctuationQuality)
            continue;
        const int64_t area = GetObjectArea(word);
        text.emplace_back(word->TextQuality(), area);
        // Multiplied, so one word must reach both edges; a word that starts at 122 in the example
        // counts as zero wherever it ends. Weighting by area keeps small bits from deciding.
        edges.emplace_back(
            nearEdge.Contains(word->Rect().Start(across)) * farEdge.Contains(word->Rect().End(across)), area);
    }
    return CQuality::CombineQualities(text) >= minLettersQuality
        && CQuality::CombineQualities(edges) >= minLettersQuality;
}

void filterLineFragmentsByPictures(CLines& lines, const IExtractedObjects& objects)
{
    if (lines.empty())
        return;
    const CWords pictures = findPictureWords(objects);
    std::erase_if(lines, [&](const CLineFragment* line) {
        const auto touchesLine = [&](const CWordFragment* picture) {
            return HasObjectRectIntersection(picture, line->Rect());
        };
        // The line's own look is tested first, so the pictures are searched only for lines that
        // pass it.
        return !looksLikeTextLine(*line) || std::ranges::any_of(pictures, touchesLine);
    });
}

// The ragged edge of a page breaks into a slanting rule and bits that look like letters.
void filterLineFragmentsBySeparators(CLines& lines, const CArray<const CBlackSeparator*>& separators)
{
    const auto shaped = Filtered(separators, &CBlackSeparator::HasIrregularShape);
    std::erase_if(lines, [&](const CLineFragment* line) {
        const auto& words = line->WordFragments();
        // The count comes first because it also guards the access to the first word. Lines of two
        // or more words are never dropped here.
        return std::ranges::distance(words) == 1 && std::ranges::any_of(shaped, [&](const CBlackSeparator* separator) {
            return SeparatorTools::LooksLikeContinuation(*separator, **words.begin());
        });
    });
}

// Every filter judges a line by itself and by the height measured beforehand, so their order
// affects the work done and not the result. Measuring the height again between them would break
// that.
void filterLineFragments(CLines& lines, int lineHeight, const CTextKernelSource& source)
{
    filterLineFragmentsByQuality(lines);
    filterInvertedLineFragments(lines, estimateSkewUnshadedRect(source));
    filterSmallLineFragments(lines, lineHeight, source);
    filterBigLineFragments(lines, lineHeight, source);
    filterStrangeLineFragments(lines);
    filterLineFragmentsByPictures(lines, source.ExtractedObjects);
    filterLineFragmentsBySeparators(lines, source.BlackSeparators);
}

} // namespace

CTextKernelLines createLineFragments(const CTextKernelSource& source)
{
    const auto allLines = buildLineFragments(source);
    // These are plain pointers to lines held by `allLines`, which has to outlive the filtering and
    // the sorting by direction.
    CLines lines(allLines->begin(), allLines->end());
    const int lineHeight = calculateLineHeight(lines);
    filterLineFragments(lines, lineHeight, source);

    const auto horizontal = MakeObject<CLineFragments>();
    const auto vertical = MakeObject<CLineFragments>();
    for (const CLineFragment* line : lines)
        (line->IsVertical() ? vertical : horizontal)->AddObject(line);
    return { horizontal, vertical, lineHeight };
}

CSRect estimateSkewUnshadedRect(const CTextKernelSource& source)
{
    const CSRect page = source.ExtractedObjects.PageRect();
    const int margin = FromPunctsToPixels(edgeMarginInPuncts, source.ExtractedObjects.Resolution());
    // Skew moves the side edges in proportion to the page's height, and the top and bottom edges
    // in proportion to its width, hence the crossed dimensions. On a page of 2000 by 3000 pixels,
    // `dx` is at most 500 and `dy` at most 375.
    const int dx =
        std::min(SkewShift(page.Height(), source.SkewAngle) + margin, maxSideMarginShare.TruncOf(page.Width()));
    const int dy =
        std::min(SkewShift(page.Width(), source.SkewAngle) + margin, maxTopMarginShare.TruncOf(page.Height()));
    return page.Inflated(-dx, -dy);
}

} // namespace Paginax
