#include "platform/extraction/page/Glyphs.h"

#include "platform/extraction/page/ink/Quantile.h"

namespace Paginax::Extraction {
namespace {

// Small letters of the smallest legible type, and of 10-point type.
constexpr CPoints minLetterHeight = 2.5_pt;
constexpr CPoints usualTextHeight = 5.5_pt;
constexpr CPoints maxBodyTextHeight = 30_pt;
// Fewer may be specks that happen to touch.
constexpr int minGlyphsToEstimate = 10;
constexpr double minGlyphShare = 0.02;
// Between the height of small letters and that of capitals.
constexpr double textHeightQuantile = 0.6;
// Most pieces of hieroglyphs are lower than the whole.
constexpr CPoints usualHieroglyphHeight = 9_pt;
constexpr double hieroglyphHeightQuantile = 0.72;

constexpr CPoints maxSpeckSize = 0.6_pt;
// In text heights.
constexpr double maxMarkHeight = 0.55;
constexpr double maxBulletSize = 1.1;
constexpr double minSolidMarkFill = 0.72;
// A mark is one stroke; anything with more in a row is a small letter.
constexpr double maxMarkStrokesPerRow = 1.25;
// The ragged edges of a dash break its rows, but not its columns.
constexpr int minDashAspect = 3;

// Headline type, and the largest initials.
constexpr CPoints maxHeadlineHeight = 60_pt;
constexpr CPoints maxGlyphHeight = 130_pt;
// Above this many text heights a blob must prove by its build that it is a glyph.
constexpr double maxPlainGlyphSize = 2.5;
constexpr double minGlyphFill = 0.12;
constexpr double minHeadlineFill = 0.2;
constexpr double maxHeadlineFill = 0.72;
// For each square of its height, which allows for hieroglyphs and for letters that touch.
constexpr double maxGlyphHoles = 8;
constexpr double maxGlyphStrokesPerRow = 6;
// Even light type has strokes thicker than this share of its height; a pen line has not.
constexpr double minStrokeShare = 1.0 / 26;
// Letters that touch keep their stems, so a wide blob crosses a row this often for each square of its height.
constexpr double maxSingleGlyphAspect = 4;
constexpr double minStrokesPerSquare = 0.4;
// A plain line this short may still be a piece of a ruling.
constexpr CPoints minRulingPieceLength = 7_pt;
constexpr CPoints maxRulingPieceThickness = 1.5_pt;

constexpr CPoints minGraphicsSize = 15_pt;
constexpr double maxHeadlineAspect = 2.5;
// The tall brackets and integrals of formulas.
constexpr CPoints maxBracketWidth = 14_pt;
constexpr CPoints maxBracketHeight = 150_pt;
constexpr double minBracketWidthInStrokes = 2.2;
constexpr double maxRuleSlope = 50;

} // namespace

int EstimateTextHeight(std::span<const CBlob> blobs, const CPrintScale& scale, bool isHieroglyphic)
{
    // Blots do not count and a glyph counts by its size, so that dirt and grain cannot outvote the text.
    std::vector<int> heights;
    int glyphCount = 0;
    const int minHeight = scale(minLetterHeight);
    const int maxHeight = scale(maxBodyTextHeight);
    for (const CBlob& blob : blobs) {
        if (blob.Height() >= minHeight && blob.Height() <= maxHeight
            && blob.Width() <= maxSingleGlyphAspect * blob.Height() && blob.StrokesPerRow() >= maxMarkStrokesPerRow) {
            heights.insert(heights.end(), std::min(blob.Width(), blob.Height()) / minHeight + 1, blob.Height());
            ++glyphCount;
        }
    }
    if (glyphCount < minGlyphsToEstimate || glyphCount < SizeOf(blobs) * minGlyphShare)
        return scale(isHieroglyphic ? usualHieroglyphHeight : usualTextHeight);
    return Quantile(std::move(heights), isHieroglyphic ? hieroglyphHeightQuantile : textHeightQuantile);
}

bool IsSpeck(const CBlob& blob, const CPrintScale& scale)
{
    return blob.rect.MaxDimension() < scale(maxSpeckSize);
}

bool IsMark(const CBlob& blob, const CPrintScale& scale)
{
    if (blob.Height() < scale.textHeight * maxMarkHeight) {
        const bool isRaggedDash = blob.Width() >= blob.Height() * minDashAspect
            && blob.statistics.verticalRuns < blob.Width() * maxMarkStrokesPerRow;
        return blob.Height() < scale(minLetterHeight) || blob.StrokesPerRow() < maxMarkStrokesPerRow || isRaggedDash;
    }
    return blob.rect.MaxDimension() <= scale.textHeight * maxBulletSize && blob.Fill() >= minSolidMarkFill
        && blob.statistics.holes == 0 && blob.statistics.horizontalRuns == blob.Height()
        && 4 * blob.Width() >= 3 * blob.Height();
}

bool IsBracket(const CBlob& blob, const CPrintScale& scale)
{
    const double stroke = blob.Pixels() / static_cast<double>(blob.Height());
    return blob.Width() <= scale(maxBracketWidth) && blob.Height() <= scale(maxBracketHeight)
        && blob.Height() > 2 * blob.Width()
        && blob.Width() > stroke * minBracketWidthInStrokes + blob.Height() / maxRuleSlope;
}

bool IsDrawing(const CBlob& blob, const CPrintScale& scale)
{
    const double plainSize = scale.textHeight * maxPlainGlyphSize;
    if (blob.rect.MaxDimension() <= plainSize || IsBracket(blob, scale))
        return false;
    if (blob.Height() > scale(maxGlyphHeight) || blob.Fill() < minGlyphFill)
        return true;
    const double squares = std::max(1.0, blob.Width() / static_cast<double>(blob.Height()));
    if (squares > maxSingleGlyphAspect && blob.Width() > 2 * plainSize
        && blob.StrokesPerRow() < minStrokesPerSquare * squares)
        return true;
    if (blob.Height() <= plainSize)
        return false;
    const double stroke =
        blob.Pixels() / static_cast<double>(blob.statistics.horizontalRuns + blob.statistics.verticalRuns);
    return (blob.statistics.holes > maxGlyphHoles * squares
               && blob.StrokesPerRow() > maxGlyphStrokesPerRow * squares / 2)
        || blob.StrokesPerRow() > maxGlyphStrokesPerRow * squares || stroke < blob.Height() * minStrokeShare
        || (blob.Height() > scale(maxHeadlineHeight) && blob.Fill() < minHeadlineFill);
}

bool MayHoldGraphics(const CBlob& blob, const CPrintScale& scale)
{
    if (blob.rect.MaxDimension() < scale(minGraphicsSize)) {
        return blob.rect.MaxDimension() >= scale(minRulingPieceLength)
            && blob.rect.MinDimension() <= scale(maxRulingPieceThickness);
    }
    if (IsBracket(blob, scale))
        return false;
    const bool isHeadlineGlyph = blob.rect.MaxDimension() <= scale(maxHeadlineHeight)
        && blob.rect.MaxDimension() < blob.rect.MinDimension() * maxHeadlineAspect && blob.Fill() > minHeadlineFill
        && blob.Fill() < maxHeadlineFill;
    return !isHeadlineGlyph;
}

} // namespace Paginax::Extraction
