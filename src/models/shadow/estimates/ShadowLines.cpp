/*
 * Gathers the words of the shadow part, sets the garbage among them apart, builds lines from the
 * rest and sorts those lines into good, short good and bad. Building must come first, as sorting
 * reads the lines and the garbage words that it leaves. Sorting also reads the black separators,
 * which building does not fill. A line is judged alone at first, by its words, the obstacles on it
 * and the empty frame around it, and then against the lines that overlap it. Horizontal and
 * vertical lines are sorted in separate passes and do not affect each other.
 */
#include "models/shadow/estimates/ShadowLines.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/GapWidths.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// A word that is no better in either quality is garbage, unless it is small enough to be part of a letter.
constexpr CQuality minQuality{ 204 };
constexpr int minGarbageSizeInPuncts = 15;

constexpr int minUsablePageSize = 10;
// In pixels, and to the left and right only: above and below, a line gets no tolerance.
constexpr int sideTolerance = 2;

constexpr CQuality horzHieroglyphQualityBound{ 307 };
constexpr CQuality vertHieroglyphQualityBound{ 512 };
constexpr rational minHieroglyphSize{ 2, 3 };
constexpr int minHieroglyphSizeInPuncts = 7;
// The hieroglyph for "one" is a mere stroke. In line heights.
constexpr rational maxStrokeWidth{ 3, 2 };
constexpr rational maxStrokeHeight{ 1, 4 };

// Marks do not count, unless they are as thick as letters.
constexpr CQuality minMarkQuality{ 512 };
constexpr rational minLetterThickness{ 3, 5 };
constexpr int maxShortLineWords = 4;
constexpr CQuality goodWordsQualityBound{ 408 };
// How far a word's top and bottom may lie below the line's, in heights of the line.
constexpr CFuzzyIntervalBase<rational> wordTopOffset{ { -1, 3 }, 0, { 1, 2 }, { 2, 3 } };
constexpr CFuzzyIntervalBase<rational> wordBottomOffset{ { -2, 3 }, { -1, 2 }, 0, { 1, 3 } };

constexpr rational maxObstacleShare{ 1, 3 };
constexpr int thickObstacleInPuncts = 10;
constexpr rational maxObstacleOverhang{ 1, 4 };
constexpr int obstacleOverhangInPuncts = 8;
constexpr rational enclosureMargin{ 1, 3 };
constexpr int minEnclosureMargin = 3;

constexpr int areaPerStrayPixel = 4096;
constexpr int minStrayInkInPuncts = 4;
constexpr int isolationDistance = 3;

// On a photograph a doubtful line is no thicker than this many line heights.
constexpr CQuality doubtfulTextQuality{ 512 };
constexpr int maxDoubtfulThickness = 3;

// The shares of a line that a good line, and the words of a bad one, may cover.
constexpr rational maxGoodOverlap{ 1, 4 };
constexpr rational maxBadOverlap{ 1, 8 };

enum TSeparatedLineFragmentType { SLFT_Good, SLFT_GoodShort, SLFT_Bad };
using CSeparatedLineFragments = CMap<const CLineFragment*, TSeparatedLineFragmentType>;

void appendRectangularObjects(const auto& collection, CArray<const CRectangularArea*>& areas)
{
    for (const CRectangularArea* area : collection)
        areas.push_back(area);
}

CArray<const CRectangularArea*> allSeparatorsOf(const CShadedPage& page)
{
    const IExtractedObjects& objects = page.Objects();
    CArray<const CRectangularArea*> separators;
    appendRectangularObjects(objects.HorzBlackSeparators(), separators);
    appendRectangularObjects(objects.VertBlackSeparators(), separators);
    appendRectangularObjects(objects.HorzDottedSeparators(), separators);
    appendRectangularObjects(objects.VertDottedSeparators(), separators);
    appendRectangularObjects(objects.HorzGradientSeparators(), separators);
    appendRectangularObjects(objects.VertGradientSeparators(), separators);
    // Horizontal white separators reach the line builder for CJK pages only, the vertical ones for
    // all pages.
    if (page.IsCjk())
        appendRectangularObjects(objects.HorzWhiteSeparators(), separators);
    appendRectangularObjects(objects.VertWhiteSeparators(), separators);
    return separators;
}

// Nothing when the hieroglyphic tests do not decide.
std::optional<bool> isGoodHieroglyphicLine(const CShadedPage& page, const CLineFragment& line)
{
    const CQuality bound = line.IsVertical() ? vertHieroglyphQualityBound : horzHieroglyphQualityBound;
    // The lower of the two sizes holds, so a page of tall lines does not raise the limit beyond
    // the fixed one.
    const int minSize = std::min(minHieroglyphSize.TruncOf(page.LineHeight), page.ToPixels(minHieroglyphSizeInPuncts));
    // One word above the bound is enough to go on. This refusal is final: the caller makes no
    // further tests.
    if (MaxOf(line.WordFragments(), &CWordFragment::TextQuality, WorstQuality) <= bound
        || line.Rect().MaxDimension() < minSize)
        return false;
    // With a line height of 40, a lone word 30 wide and 6 high is such a stroke: it is under 60
    // and under 10. It is accepted here at once, without the tests for garbage and isolation.
    if (!line.IsVertical() && line.WordFragments().Size() == 1 && line.Width() < maxStrokeWidth.TruncOf(page.LineHeight)
        && line.Height() < maxStrokeHeight.TruncOf(page.LineHeight))
        return true;
    return std::nullopt;
}

bool hasGoodWords(const CLineFragment& line, int lineHeight)
{
    const auto letters = Filtered(line.WordFragments(), [&](const CWordFragment* word) {
        return word->PunctuationQuality() < minMarkQuality
            || word->Rect().Length(CrossAxis(line.Axis())) >= minLetterThickness * lineHeight;
    });
    // A line of nothing but thin marks has no letters left to judge. The limit for a short line
    // counts all its words, marks included.
    if (letters.empty() || (IsShortLine(line) && line.WordFragments().Size() > maxShortLineWords))
        return false;
    const auto sizeOf = [](const CWordFragment* word) { return word->Rect().MaxDimension(); };
    const auto correlationOf = [&](const CWordFragment* word) {
        return line.CalculateWordFragmentCorrelationQuality(*word, wordTopOffset, wordBottomOffset);
    };
    // Both tests must pass: how well the letters read, weighted by their larger dimension, and how
    // well they sit in the line, weighted by their area. So good letters at scattered heights
    // fail.
    return CQuality::CombineQualities(QualityPiecesOf(letters, &CWordFragment::TextQuality, sizeOf))
        > goodWordsQualityBound
        && CQuality::CombineQualities(QualityPiecesOf(letters, correlationOf, AreaOf)) > goodWordsQualityBound;
}

// The line is a piece of the edge of a thick blot outside the page's text.
bool isEdgeOf(const CShadedPage& page, const CLineFragment& line, const CPageObject& obstacle)
{
    const TAxis across = CrossAxis(line.Axis());
    // A blot that meets the text kernel may be part of the text, and a thin one has no edge that
    // could pass for a line.
    if (obstacle.Overlaps(page.TextKernelRect)
        || obstacle.Rect().Length(across) <= page.ToPixels(thickObstacleInPuncts))
        return false;
    // The larger of the distances between the two tops and the two bottoms, or the left and right
    // sides for a vertical line. An obstacle that matches the line on both sides is therefore no
    // blot behind it.
    const int overhang = std::max(std::abs(line.Rect().Start(across) - obstacle.Rect().Start(across)),
        std::abs(line.Rect().End(across) - obstacle.Rect().End(across)));
    return overhang > std::max(maxObstacleOverhang.TruncOf(ThicknessOf(line)), page.ToPixels(obstacleOverhangInPuncts));
}

// An obstacle spoils a line in one of three ways: it covers over a third of it, it is a thick blot
// whose edge the line is (on CJK pages), or it encloses a short line closely.
bool isSpoiledBy(const CShadedPage& page, const CLineFragment& line, const CPageObject& obstacle)
{
    // The obstacle must share columns with the line and over half the height of the lower of the
    // two. With heights of 40 and 10, they must share more than 5 rows.
    if (!obstacle.OverlapsHorizontally(line.Rect())
        || VerticalOverlap(obstacle.Rect(), line.Rect()) <= std::min(obstacle.Height(), line.Height()) / 2)
        return false;
    if (ObjectRectIntersectionArea(obstacle, line.Rect()) > maxObstacleShare.TruncOf(line.Area())
        || (page.IsCjk() && isEdgeOf(page, line, obstacle)))
        return true;
    const int margin = std::max(enclosureMargin.TruncOf(line.Height()), minEnclosureMargin);
    return line.IsInsideRect(obstacle.Rect()) && IsShortLine(line)
        && HasObjectRectIntersection(obstacle, line.Rect().Inflated(margin));
}

bool isIsolatedLineFragment(const CShadedPage& page, const CLineFragment& line)
{
    // Larger lines are allowed more stray ink in the frame: an area of 40960 allows 10 pixels,
    // unless the fixed minimum is higher.
    const int strayInk =
        std::max(static_cast<int>(line.Area() / areaPerStrayPixel), page.ToPixels(minStrayInkInPuncts));
    // An inverted line is light on dark, so what isolates it is a black frame.
    const auto frameWidth = line.IsInverted() ? GetBlackFrameAroundWidth : GetWhiteFrameAroundWidth;
    return frameWidth(line, strayInk, page.Objects().PageImage(), page.Objects().TransposedPageImage(),
               isolationDistance, FS_LongAndOneShort)
        > 0;
}

bool isGoodLineFragment(
    const CShadedPage& page, const CLineFragment& line, const CSRect& skewUnshadedRect, const CShadowLines& lines)
{
    // When the skew leaves next to nothing unshaded, there is nothing to hold a line against, and
    // all lines turn out bad.
    if (skewUnshadedRect.MaxDimension() < minUsablePageSize)
        return false;
    // The condition asks whether there is a verdict, not whether it is good, so a refused line
    // leaves here as well.
    if (const auto verdict = page.IsCjk() ? isGoodHieroglyphicLine(page, line) : std::nullopt)
        return *verdict;
    // Obstacles of the other direction are passed over.
    const auto spoils = [&](const auto* obstacle) {
        return obstacle->IsVertical() == line.IsVertical() && isSpoiledBy(page, line, *obstacle);
    };
    // The frame test reads the page image and stands last, so it runs only for lines that pass the
    // others.
    if (!line.IsInsideRect(skewUnshadedRect.Inflated(sideTolerance, 0)) || !hasGoodWords(line, page.LineHeight)
        || std::ranges::any_of(lines.GarbageWords, spoils) || std::ranges::any_of(lines.BlackSeparators, spoils)
        || !isIsolatedLineFragment(page, line))
        return false;
    // On a photograph with a line height of 40, a line of doubtful quality may be at most 120
    // thick.
    return !page.Context.GetPageObjects()->IsPhotographed() || line.GetTextQuality() > doubtfulTextQuality
        || ThicknessOf(line) <= maxDoubtfulThickness * page.LineHeight;
}

CSeparatedLineFragments separateUniDirectionalLineFragmentsByQuality(
    const CShadedPage& page, const CShadowLines& lines, bool isVertical)
{
    const CSRect skewUnshadedRect = page.estimateSkewUnshadedRect();
    CSeparatedLineFragments types;
    for (const CLineFragment* line : *lines.InShadow) {
        if (line->IsVertical() != isVertical)
            continue;
        const auto goodType = IsShortLine(*line) ? SLFT_GoodShort : SLFT_Good;
        // Bad lines are entered as well, since the correction by overlapping looks up the type of
        // the covering line.
        types.Add(line, isGoodLineFragment(page, *line, skewUnshadedRect, lines) ? goodType : SLFT_Bad);
    }
    return types;
}

bool isCoveredBy(const CLineFragment& line, const CLineFragment& other, TSeparatedLineFragmentType otherType)
{
    // For a line of area 8000, a good line must cover more than 2000 of it, and the words of a bad
    // one more than 1000. A bad line is measured by its words because its rectangle may be largely
    // empty. A short good line covers nothing.
    if (otherType == SLFT_Good)
        return IntersectionArea(line.Rect(), other.Rect()) > maxGoodOverlap.TruncOf(line.Area());
    const auto partInside = [&](const CWordFragment* word) { return ObjectRectIntersectionArea(word, line.Rect()); };
    return otherType == SLFT_Bad && SumOf(other.WordFragments(), partInside) > maxBadOverlap.TruncOf(line.Area());
}

// A line that turns bad counts as such for the later ones.
void correctLineFragmentsByOverlapping(const CLineFragments& lines, CSeparatedLineFragments& types)
{
    // Types change while the loop runs, so the order of the entries matters. Of two good lines
    // that cover each other, the first turns bad, and the second is then measured against the
    // words of a bad line.
    for (auto& entry : types) {
        const CLineFragment* line = entry.first;
        const auto covers = [&](const CLineFragment* other) {
            // Lines of the other direction have no entry in the types and are ignored.
            return other != line && types.Has(other) && isCoveredBy(*line, *other, types.Get(other));
        };
        if (entry.second != SLFT_Bad && std::ranges::any_of(lines.GetRectObjects(line->Rect()), covers))
            entry.second = SLFT_Bad;
    }
}

} // namespace

CShadowLines buildLineFragments(const CShadedPage& page, const CShadowCut& cut)
{
    CArray<const CWordFragment*> words;
    collectWordFragmentsInRegion(cut.ShadowPart, page.Objects().WordFragments(), words);
    page.collectVertWordFragmentsInRegion(cut.ShadowPart, words);

    CShadowLines lines;
    // On a CJK page a poor word of any size is garbage.
    const int minGarbageSize = page.IsCjk() ? 0 : page.ToPixels(minGarbageSizeInPuncts);
    // The garbage is taken out of the words before the lines are built, so it cannot join or
    // stretch a line. It comes back as an obstacle in the sorting.
    lines.GarbageWords = ExtractIf(words, [&](const CWordFragment* word) {
        // A word that is surely shadow is garbage whatever its qualities and size.
        return cut.Description.IsDefinitelyShadow(word, ST_Sure)
            || (std::max(word->TextQuality(), word->PunctuationQuality()) <= minQuality
                && word->Rect().MinDimension() >= minGarbageSize);
    });
    CArray<const CWordFragment*> nonShadowWords;
    cut.Description.GetDefinitelyNonShadowWordFragments(cut.Type, nonShadowWords);

    const auto service = CreateObjectsExtraction();
    const auto builder = service->CreateSession(page.Context.ExtractionParams());
    const auto building = service->CreateLineBuildingParams(page.Context.ExtractionParams().TextGraphicsType());
    CPtr<ILineFragmentsFilteringParams> filtering;
    // For other pages the filter stays null. Short lines are kept here because a single hieroglyph
    // can make a line, which the test for a lone stroke counts on.
    if (page.IsCjk()) {
        filtering = service->CreateLineFilteringParams();
        filtering->dropPictureLines = true;
        filtering->dropPunctuationLines = true;
        filtering->dropShortLines = false;
    }
    const auto separators = allSeparatorsOf(page);
    lines.InShadow = builder->BuildLineFragments(words, separators, page.Objects(), *building, filtering);
    lines.NonShadow = builder->BuildLineFragments(nonShadowWords, separators, page.Objects(), *building, filtering);
    return lines;
}

void separateLineFragments(const CShadedPage& page, CShadowLines& lines)
{
    for (const bool isVertical : { false, true }) {
        auto types = separateUniDirectionalLineFragmentsByQuality(page, lines, isVertical);
        correctLineFragmentsByOverlapping(*lines.InShadow, types);
        for (const auto& [line, type] : types) {
            // Good lines of both directions share one list, while short or bad vertical ones are
            // dropped. The lists are appended to and not cleared, so a second call on the same
            // lines would enter them twice.
            if (type == SLFT_Good)
                lines.Good.push_back(line);
            else if (!isVertical)
                (type == SLFT_GoodShort ? lines.GoodShort : lines.Bad).push_back(line);
        }
    }
}

} // namespace Paginax
