// Projecting the objects of the unshaded rectangle into text and noise profiles.
#include "models/shadow/expert/ShadowExpert.h"

#include "elements/separators/SeparatorTools.h"
#include "models/shadow/description/ShadowGeometry.h"
#include "models/shadow/expert/NoiseProfiles.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// In line heights. Beside the text, the ragged edge of the page gives tall and narrow fragments.
constexpr int sideTextHeightLimit = 2;
constexpr rational sideTextWidthLimit(1, 6);
// A thicker rule is a dark border, a thicker row of dots is dirt.
constexpr rational ruleThicknessLimit(1, 2);
constexpr int minLeaderLengthInPuncts = 72;

// A narrow column of clean text, such as line numbers, is kept like the kernel. Weights are in inches.
constexpr int cleanColumnWidthLimitInPuncts = 40;
constexpr int cleanColumnMinText = 6;
constexpr rational cleanColumnNoiseLimit(1, 2);

using CWords = CArray<const CWordFragment*>;
using CRules = CArray<const CBlackSeparator*>;

// Adds the thick rules of one direction that lie beside the kernel.
void appendShadowSeparators(
    const IExtractedObjects& objects, int lineHeight, const CSRect& kernel, bool isVertical, CRules& separators)
{
    for (const CBlackSeparator* separator : objects.BlackSeparators(isVertical)) {
        if (Overlap(separator->Rect(), kernel, CrossAxis(separator->Axis())) == 0
            && ruleThicknessLimit * lineHeight < separator->Breadth())
            separators.push_back(separator);
    }
}

// The same ink may be a poor word of one direction and part of a good word of the other.
bool isInsideOppositeDirectionFragments(const CWordFragment* word, const CWords& others)
{
    return std::ranges::any_of(others, [&](const CWordFragment* other) {
        VEXO_ASSUME(other->IsVertical() != word->IsVertical());
        return word->IsInsideRect(other->Rect());
    });
}

} // namespace

// Over the columns of the unshaded rectangle, of its words that meet `rect` and of all its separators.
// Noise is left out in the kernel's columns, or else in its rows.
CNoiseProfiles CShadowExpert::fillObjectsHorzProfiles(const CSRect& rect, bool byKernelRows) const
{
    CRules borders;
    appendShadowSeparators(*ExtractedObjects, LineHeight, TextKernel.Rect, true, borders);

    CProfileBuilder text(UnshadedRect.HorzInterval());
    std::array<CWords, AllAxes.size()> textWords;
    CWords noiseWords;
    for (const CWordFragment* word : ShadowDescription.GetWordFragments()) {
        if (!word->IsInsideRect(UnshadedRect) || !HasObjectRectIntersection(word, rect))
            continue;
        if (isTextInProfile(word, AX_Horizontal, borders)) {
            text.Add(word->Rect().HorzInterval(), word->TextQuality().ConvertToInt(0, word->Width()) + 1);
            textWords[word->Axis()].push_back(word);
        } else {
            noiseWords.push_back(word);
        }
    }

    CProfileBuilder noise(UnshadedRect.HorzInterval());
    const auto addNoise = [&](const CRectangularArea* object, int weight) {
        if (Overlap(object->Rect(), TextKernel.Rect, byKernelRows ? AX_Vertical : AX_Horizontal) == 0)
            noise.Add(object->Rect().HorzInterval(), weight);
    };
    // Each piece of noise is held against every word of text of the other direction.
    for (const CWordFragment* word : noiseWords) {
        PollAnalysisCancellation();
        if (!isInsideOppositeDirectionFragments(word, textWords[CrossAxis(word->Axis())]))
            addNoise(word, calculateIntersectionRect(*word, rect).Height());
    }
    for (const CBlackSeparator* separator : ItemsInside(ShadowDescription.GetBlackSeparators(), UnshadedRect))
        addNoise(separator, separator->Height());
    for (const CDottedSeparator* separator : ItemsInside(ShadowDescription.GetDottedSeparators(), UnshadedRect))
        addNoise(separator, separator->Height());
    return { text.Build(), noise.Build() };
}

// Over the rows of the rectangle. Noise is left out in the kernel's rows.
CNoiseProfiles CShadowExpert::fillObjectsVertProfiles(const CSRect& rect) const
{
    const CSRect& kernel = TextKernel.Rect;
    CRules borders;
    appendShadowSeparators(*ExtractedObjects, LineHeight, kernel, false, borders);

    CProfileBuilder text(rect.VertInterval());
    CProfileBuilder noise(rect.VertInterval());
    const auto add = [&](const CPageObject* object, bool isText, int weight) {
        if (isText || !object->OverlapsVertically(kernel))
            (isText ? text : noise).Add(calculateIntersectionRect(*object, rect).VertInterval(), weight);
    };
    for (const CWordFragment* word : ItemsOverlapping(ShadowDescription.GetWordFragments(), rect))
        add(word, isTextInProfile(word, AX_Vertical, borders), word->Width());
    for (const CBlackSeparator* rule : ShadowDescription.GetBlackSeparators()) {
        const bool isText = !isShadow(rule) && isNonShadow(rule);
        if (isText || rule->OverlapsHorizontally(kernel) || !PageObjectsFlag)
            add(rule, isText, rule->IsVertical() || HasItem(borders, rule) ? rule->Width() : rule->Height());
    }
    for (const CDottedSeparator* separator : ShadowDescription.GetDottedSeparators())
        add(separator, isTextInProfile(separator), separator->Width());
    return { text.Build(), noise.Build() };
}

bool CShadowExpert::isTextInProfile(const CWordFragment* word, TAxis axis, const CRules& borders) const
{
    if (isShadow(word))
        return false;
    if (isNonShadow(word))
        return true;
    const bool hasTextSize = axis == AX_Vertical
        || (word->Height() < sideTextHeightLimit * LineHeight && sideTextWidthLimit * LineHeight < word->Width());
    return hasTextSize && getTextLimits(ST_Noise).AreMetBy(*word)
        && std::ranges::none_of(borders,
            [&](const CBlackSeparator* border) { return SeparatorTools::LooksLikeContinuation(*border, *word); });
}

bool CShadowExpert::isTextInProfile(const CDottedSeparator* separator) const
{
    const bool isLeader = separator->Length() > toPixels(minLeaderLengthInPuncts)
        && separator->Breadth() < ruleThicknessLimit.TruncOf(LineHeight);
    return !isShadow(separator) && (isNonShadow(separator) || isLeader);
}

// Widens the kernel over the narrow clean columns, but for the outermost intervals.
void CShadowExpert::updateTextKernelIntervalHorz(CNoiseProfiles& profiles) const
{
    const int resolution = ExtractedObjects->Resolution();
    for (int i = 1; i + 1 < SizeOf(profiles.Intervals); ++i) {
        const CSInterval column = profiles.Intervals[i];
        if (profiles.TextIn(column) > WideProduct(cleanColumnMinText, resolution)
            && profiles.NoiseIn(column) < cleanColumnNoiseLimit.TruncOf(resolution)
            && column.Length() < toPixels(cleanColumnWidthLimitInPuncts))
            profiles.Kernel |= column;
    }
}

} // namespace Paginax
