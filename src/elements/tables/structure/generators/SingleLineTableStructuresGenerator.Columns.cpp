// The hypotheses of the columns.
#include "elements/tables/structure/generators/SingleLineTableStructuresGenerator.h"

#include "elements/tables/structure/generators/SplitPointLists.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CGenerator = CSingleLineTableStructuresGenerator;

// Every black rule that became a candidate is sure.
constexpr CQuality minSureBlackSeparatorVertSplitPointQuality{ 51 };
constexpr CQuality minSureDottedSeparatorVertSplitPointQuality{ 870 };
constexpr CQuality minSureInversionVertSplitPointQuality{ 921 };
constexpr CQuality minSureGradientSeparatorVertSplitPointQuality{ 921 };
constexpr CQuality minSureWhiteVertSplitPointQuality{ 512 };
constexpr CVertSplitPointMinima minSureVertSplitPointQuality{ minSureBlackSeparatorVertSplitPointQuality,
    minSureDottedSeparatorVertSplitPointQuality, minSureInversionVertSplitPointQuality,
    minSureGradientSeparatorVertSplitPointQuality, minSureWhiteVertSplitPointQuality };
// A sure white gap is no sliver, neither beside the usual gap nor beside the line height.
constexpr rational minShareOfUsualGapWidth{ 1, 4 };
constexpr rational minSureGapWidth{ 1, 2 };

// Cutting a word that is no better than this does no harm.
constexpr CQuality maxNoiseQuality{ 204 };
// How far a word may stick out of a cut at the top or the bottom, and reach into it unharmed. In line heights.
constexpr rational maxWordOverhang{ 1, 4 };
constexpr rational maxHarmlessOverlap{ 1, 8 };

// Gaps are sought in the body only where the known ones are wide: this quantile of them, so many line heights.
constexpr rational typicalGapQuantile{ 1, 3 };
constexpr int minTypicalGapWidth = 2;
// Against that typical gap: the known gaps that stay, and the new ones that count.
constexpr rational minKnownGapShare{ 1, 2 };
constexpr rational minNewGapShare{ 2, 3 };

bool isUnsure(const CSplitPoint& splitPoint)
{
    return isBadVertSplitPointQuality(splitPoint, minSureVertSplitPointQuality);
}

CSplitPoints createVertSplitPointsByQualityHypothesis(const CSplitPoints& vert)
{
    return Filtered(vert, [](const auto& splitPoint) { return !isUnsure(*splitPoint); });
}

// The rules alone, where there are both rules and white gaps.
std::optional<CSplitPoints> createVertSplitPointsExplicitHypothesis(const CSplitPoints& vert)
{
    CSplitPoints rules = ExplicitSplitPointsOf(vert);
    if (rules.empty() || rules.size() == vert.size())
        return std::nullopt;
    return rules;
}

// Those that do not depend on the headers.
CArray<CSplitPoints> createVertSplitPointsCommonHypotheses(const CSplitPoints& vert)
{
    CArray<CSplitPoints> hypotheses{ createVertSplitPointsByQualityHypothesis(vert) };
    if (auto rules = createVertSplitPointsExplicitHypothesis(vert))
        hypotheses.push_back(std::move(*rules));
    return hypotheses;
}

// The first empty stretch of [from, to) that is wider than the limit and has words on both sides.
std::optional<CInterval> findInnerGap(Histogram::TProfile profile, int from, int to, int widthLimit)
{
    for (int x = Histogram::ScanWhileE(profile, from, to, 0); x < to;) {
        const int start = Histogram::ScanWhileG(profile, x, to, 0);
        x = Histogram::ScanWhileE(profile, start, to, 0);
        if (x < to && x - start > widthLimit)
            return CInterval(start, x);
    }
    return std::nullopt;
}

} // namespace

CArray<CSplitPoints> CGenerator::createVertSplitPointsHypotheses(
    const CSplitPoints& vert, const CBodyBounds& body) const
{
    if (vert.empty())
        return {};
    CArray<CSplitPoints> hypotheses = createVertSplitPointsCommonHypotheses(vert);
    if (auto sure = createVertSplitPointsSureSplitsHypothesis(vert, body))
        hypotheses.push_back(std::move(*sure));
    if (auto extended = createVertSplitPointsBodySplitsHypothesis(vert, body))
        hypotheses.push_back(std::move(*extended));
    return hypotheses;
}

// The sure split points, and those that are poor only because they run through the text of a header.
std::optional<CSplitPoints> CGenerator::createVertSplitPointsSureSplitsHypothesis(
    const CSplitPoints& vert, const CBodyBounds& body) const
{
    CSplitPoints sure = vert;
    CSplitPoints removed;
    MoveSplitPoints(sure, removed,
        [&](const CSplitPoint& splitPoint) { return isUnsure(splitPoint) && !hasGoodBodySplit(splitPoint, body); });
    const bool hasKeptForBody = std::ranges::any_of(sure, [](const auto& splitPoint) { return isUnsure(*splitPoint); });

    const CWhiteGapsNorm norm(sure);
    if (!norm.Width)
        return std::nullopt;
    const int minWidth = std::max(minShareOfUsualGapWidth.TruncOf(*norm.Width), minSureGapWidth.TruncOf(lineHeight));
    MoveSplitPoints(sure, removed, [&](const CSplitPoint& gap) {
        return IsWhiteOnly(gap)
            && (gap.Thickness() < minWidth || (gap.GetQuality() < norm.MinQuality && !hasGoodBodySplit(gap, body)));
    });
    if (std::ranges::none_of(sure, [](const auto& splitPoint) { return IsWhiteOnly(*splitPoint); }))
        return std::nullopt;

    RestoreAttachedSplitPoints(removed, sure, lineHeight);
    if (removed.empty() && !hasKeptForBody)
        return std::nullopt;
    return sure;
}

// With the gaps in the body that a header's text hid from the extractor.
std::optional<CSplitPoints> CGenerator::createVertSplitPointsBodySplitsHypothesis(
    const CSplitPoints& vert, const CBodyBounds& body) const
{
    if (!body.HasHeaders())
        return std::nullopt;
    const auto typicalGap =
        QuantileOf(Filtered(vert, std::not_fn(&CSplitPoint::IsExplicit)), typicalGapQuantile, &CSplitPoint::Thickness);
    if (!typicalGap || *typicalGap < minTypicalGapWidth * lineHeight)
        return std::nullopt;

    CSplitPoints columns = Filtered(vert, [&](const auto& splitPoint) {
        return splitPoint->IsExplicit() || splitPoint->Thickness() > minKnownGapShare.TruncOf(*typicalGap);
    });
    const size_t knownCount = columns.size();
    const CSRect bodyRect = body.Narrow(rect);
    const CArray<int> profile = buildWordsProfile(bodyRect);
    const auto offsetOf = [&](int index) {
        return std::clamp(columns[index]->GetPosition() - bodyRect.left, 0, bodyRect.Width());
    };
    for (int i = 1; i < SizeOf(columns); ++i) {
        if (const auto gap = findInnerGap(profile, offsetOf(i - 1), offsetOf(i), minNewGapShare.TruncOf(*typicalGap))) {
            const CSRect gapRect = bodyRect.WithInterval(AX_Horizontal, gap->Shifted(bodyRect.left));
            columns.insert(columns.begin() + i, MakeObject<CSplitPoint>(true, gapRect, SC_WhiteGap));
        }
    }
    if (columns.size() == knownCount)
        return std::nullopt;
    return columns;
}

CArray<int> CGenerator::buildWordsProfile(const CSRect& bodyRect) const
{
    CProfileBuilder profile(bodyRect.HorzInterval());
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(bodyRect)) {
        if (word->IsInsideRect(bodyRect))
            profile.Add(
                word->Rect().HorzInterval(), word->TextQuality().ConvertToInt(0, std::min(word->Height(), lineHeight)));
    }
    return profile.Build();
}

// It cuts words in a header, but is clean in the body.
bool CGenerator::hasGoodBodySplit(const CSplitPoint& splitPoint, const CBodyBounds& body) const
{
    const CSRect& cut = splitPoint.Rect();
    const bool cutsHeader = (body.Top && hasBadSplittedObjects(cut.WithSide(SD_Bottom, *body.Top)))
        || (body.Bottom && hasBadSplittedObjects(cut.WithSide(SD_Top, *body.Bottom)));
    if (!cutsHeader)
        return false;
    const auto spansBody = [&](const CSplitRect& piece) { return isGoodBodySplit(piece.Rect, body); };
    return std::ranges::any_of(splitPoint.GetSplitRects(), spansBody) || !hasBadSplittedObjects(body.Narrow(cut));
}

// The piece stops at the rule of one header and runs through the whole body.
bool CGenerator::isGoodBodySplit(const CSRect& piece, const CBodyBounds& body) const
{
    const int tolerance = lineHeight / 2;
    const auto isNear = [&](int first, int second) { return std::abs(first - second) < tolerance; };
    const bool reachesTop = body.Top ? piece.top < *body.Top + tolerance : isNear(piece.top, rect.top);
    const bool reachesBottom =
        body.Bottom ? piece.bottom > *body.Bottom - tolerance : isNear(piece.bottom, rect.bottom);
    return (body.Top && isNear(piece.top, *body.Top) && reachesBottom)
        || (body.Bottom && isNear(piece.bottom, *body.Bottom) && reachesTop);
}

bool CGenerator::hasBadSplittedObjects(const CSRect& cut) const
{
    const int overhang = maxWordOverhang.TruncOf(lineHeight);
    const int harmlessOverlap = std::min(cut.Width() / 2, maxHarmlessOverlap.TruncOf(lineHeight));
    return std::ranges::any_of(objects->WordFragments().GetRectObjects(cut), [&](const CWordFragment* word) {
        return word->TextQuality() > maxNoiseQuality && cut.top <= word->Top() + overhang
            && word->Bottom() - overhang <= cut.bottom && HorizontalOverlap(cut, word->Rect()) > harmlessOverlap;
    });
}

} // namespace Paginax
