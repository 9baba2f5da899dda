/*
 * Decides whether an object holds several stacked text lines and, if so, puts one object for each
 * line in its place in the list. Tests on size and run counts come first. An object that passes
 * gets a rectangle widened over the words beside it, and the lines found there are judged by their
 * peaks, heights, distances and run counts. A black horizontal rule through the object forbids the
 * split. The thresholds depend on the mode and on whether text is being extracted.
 */
#include "models/pgx7/splitter/MultilineExpert.h"

#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

using namespace Paginax;

constexpr CImageObjectType pieceType = IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT | IOT_CAPITAL_LETTER_TEXT | IOT_ANY_TEXT;
// A neighbour whose top lies further above cannot reach down to the object. In inches.
constexpr rational neighbourSearchDepth{ 1, 3 };
// Text extraction follows a line across wide gaps, up to this many heights.
constexpr int maxExtractionGap = 6;
// A line must be clearly wider than high.
constexpr rational maxLineHeightToWidth{ 7, 12 };

// Each ratio favours a split more than its whole-page counterpart: a line already closes in a
// valley below 3/16 of its peak instead of 1/8, and weaker or less even lines still pass.
CMultyLineParams loadSplitGlueLinesInBlockParams()
{
    return { .PeakWidthRatio{ 2, 10 },
        .GoodLineRatio{ 5, 10 },
        .BadLineShare{ 3, 8 },
        .FillingRatio{ 6, 20 },
        .HeightSpreadRatio{ 3, 4 },
        .InterlineSpreadRatio{ 3, 4 },
        .LineExtraction{ .ValleyRatio{ 3, 16 },
            .EdgeRatio{ 1, 24 },
            .OverlapRatio{ 7, 10 },
            .JunctionRatio{ 3, 8 },
            .MinLineHeight = FromPunctsToPixels(2, WorkingResolution()) } };
}

CMultyLineParams loadSplitGlueLinesParams()
{
    // Text extraction relaxes only the spread of the heights, the depth of the valleys and the
    // least line height.
    const bool isExtraction = IsTextExtractionMode();
    return { .PeakWidthRatio{ 3, 10 },
        .GoodLineRatio{ 7, 10 },
        .BadLineShare{ 1, 4 },
        .FillingRatio{ 8, 20 },
        .HeightSpreadRatio = isExtraction ? rational(3, 5) : rational(1, 2),
        .InterlineSpreadRatio{ 1, 2 },
        .LineExtraction{ .ValleyRatio{ 1, isExtraction ? 7 : 8 },
            .EdgeRatio{ 1, 16 },
            .OverlapRatio{ 3, 5 },
            .JunctionRatio{ 1, 4 },
            .MinLineHeight = FromPunctsToPixels(isExtraction ? 2 : 3, WorkingResolution()) } };
}

// Widens the rectangle over a neighbour that lies on the object's lines and has similar strokes.
bool updateNeighbourRectOnObject(CSRect& rect, const CImageObject& object, const CImageObject& neighbour)
{
    // Pixels per horizontal run give the mean stroke width. The cross products compare two such
    // widths without a division, and neither may reach twice the other: 3 passes beside 5 but not
    // beside 6.
    const int64_t stroke = WideProduct(object.PixelCount, neighbour.HorzRunCount);
    const int64_t neighbourStroke = WideProduct(neighbour.PixelCount, object.HorzRunCount);
    if (!neighbour.HasAny(IOT_LINE_FRAGMENT) || !neighbour.OverlapsVertically(object.Rect())
        || 2 * stroke <= neighbourStroke || 2 * neighbourStroke <= stroke)
        return false;

    const int height = std::min(object.Height(), neighbour.Height());
    const int gap = SignedGap(object.Rect(), neighbour.Rect(), AX_Horizontal);
    // If the lower of the two is 20 high, a neighbour counts up to a gap of 9, or of 19 in text
    // extraction. There a gap of up to 119 also counts if the neighbour passes the overlap test
    // with the rectangle gathered so far, so the order of the calls matters.
    const bool isNear = IsTextExtractionMode()
        ? gap < height || (gap < maxExtractionGap * height && neighbour.Overlaps(rect, 2, -1))
        : 2 * gap < height;
    // Only the sides may move. The rows must stay the object's, because Split turns the lines
    // found in them into its pieces.
    if (isNear)
        rect.SetInterval(AX_Horizontal, rect.HorzInterval() | neighbour.Rect().HorzInterval());
    return isNear;
}

bool offerNeighbours(CSRect& rect, const CImageObject& object)
{
    const int depth = neighbourSearchDepth.TruncOf(WorkingResolution());
    bool isAnyTaken = false;
    // A neighbour that ends above the object does not stop the walk by itself, since a taller one
    // before it may still reach down. The walk stops once a neighbour also starts at least the
    // depth higher, 100 pixels at 300 to the inch.
    for (const CImageObject* other = object.Prev();
         other != nullptr && (other->Bottom() > object.Top() || object.Top() - other->Top() < depth);
         other = other->Prev())
        isAnyTaken |= updateNeighbourRectOnObject(rect, object, *other);
    for (const CImageObject* other = object.Next(); other != nullptr && other->Top() < object.Bottom();
         other = other->Next())
        isAnyTaken |= updateNeighbourRectOnObject(rect, object, *other);
    return isAnyTaken;
}

// The words beside the object make its lines stand out more clearly.
CSRect getNeighbourObjectsRect(const CImageObject& object)
{
    CSRect rect = object.Rect();
    // The far test looks at the widened rectangle, so a second pass can take neighbours that the
    // first one met too early.
    if (offerNeighbours(rect, object) && IsTextExtractionMode())
        offerNeighbours(rect, object);
    return rect;
}

bool isCrossedByHorizontalRule(const CImageObject& object, const CImageObjectList& separators)
{
    return std::ranges::any_of(separators, [&](const CImageObject& separator) {
        return separator.HasAny(IOT_BLACK_HOR_SEPARATOR) && separator.HasIntersection(&object);
    });
}

// The list must not be empty. With a share of 1/2, values from 12 to 20 pass, as 10 >= 8, while
// values from 9 to 20 fail, as 10 < 11.
bool isSpreadWithin(const CArray<int>& values, rational shareOfLargest)
{
    const auto [smallest, largest] = std::ranges::minmax(values);
    return shareOfLargest * largest >= largest - smallest;
}

// Judges one object by the lines of a rectangle that has the object's rows.
class CMultilineSplitter : public CLineExtractor {
public:
    CMultilineSplitter(
        const Image::IImage* image, const CSRect& rect, CImageObject* object, const CMultyLineParams& params)
        : CLineExtractor(image, rect, params.LineExtraction)
        , params(params)
        , object(object)
    {
    }

    bool IsMultyLine() const
    {
        // The count must come first: the later tests take extremes of the heights and distances,
        // and need at least one of each.
        return lineCount() >= 2 && analyzeGoodLines() && analyzeHeightDistribution() && analyzeInterlineDistribution()
            && checkChildObjectParams();
    }

    // The pieces take the object's own sides, not those of the widened rectangle. The object is
    // deleted at the end, so this may run only once.
    void Split()
    {
        CImageObjectList pieces;
        for (const CLineDescription& line : Lines())
            pieces.EmplaceLast(
                CSRect(object->Left(), Rect().top + line.Start, object->Right(), Rect().top + line.End), pieceType);
        // This must precede the loop below, which empties the list and with it the divisor of the
        // shares.
        defineSplittedObjectProperties(pieces);
        for (CImageObject* piece : pieces.Nodes())
            object->List()->InsertBefore(object, piece->Detach());
        std::exchange(object, nullptr)->Delete();
    }

private:
    // Refers to the expert's parameters, so a splitter must not outlive its expert.
    const CMultyLineParams& params;
    CImageObject* object;

    int lineCount() const { return SizeOf(Lines()); }

    int countGoodLines() const
    {
        const int strongest = MaxOf(Lines(), &CLineDescription::Peak);
        // When even the strongest peak is too weak for the width, no line is good, and
        // analyzeGoodLines then fails for two or more lines.
        if (params.PeakWidthRatio * Rect().Width() > strongest)
            return 0;
        return CountIf(
            Lines(), [&](const CLineDescription& line) { return params.GoodLineRatio * strongest < line.Peak; });
    }

    // Rounding up lets one weak line pass even among two: a quarter of 2 becomes 1.
    bool analyzeGoodLines() const { return lineCount() - countGoodLines() <= params.BadLineShare.CeilOf(lineCount()); }

    bool analyzeHeightDistribution() const
    {
        const auto heights = Mapped(Lines(), &CLineDescription::Height);
        return maxLineHeightToWidth * Rect().Width() >= MaxOf(heights)
            && params.FillingRatio * Rect().Height() <= SumOf(heights)
            && isSpreadWithin(heights, params.HeightSpreadRatio);
    }

    bool analyzeInterlineDistribution() const
    {
        CArray<int> distances;
        // Start + End is twice a line's centre, so rows [0, 20) and [30, 50) lie (80 - 20) / 2 =
        // 30 apart.
        for (int i = 1; i < lineCount(); ++i)
            distances.push_back((Lines()[i].Start + Lines()[i].End - Lines()[i - 1].Start - Lines()[i - 1].End) / 2);
        return isSpreadWithin(distances, params.InterlineSpreadRatio);
    }

    // More runs than so many lines of letters would have mean a halftone.
    bool checkChildObjectParams() const
    {
        // Three lines in an object 200 wide and 60 high give 600. Horizontal runs must then stay
        // below 1800, vertical ones below 1200, or 1800 in text extraction, and both together
        // below 1.5 for each pixel.
        const int linesWidth = lineCount() * object->Width();
        return object->HorzRunCount < 3 * std::max(linesWidth, object->Height())
            && WideProduct(object->HorzRunCount + object->VertRunCount, object->Height())
            < WideProduct(object->PixelCount, 30) * lineCount()
            && object->VertRunCount < (IsTextExtractionMode() ? 3 : 2) * linesWidth;
    }

    void defineSplittedObjectProperties(CImageObjectList& pieces) const
    {
        for (CImageObject& piece : pieces) {
            // Even shares replace a new count on the image, and the remainder is lost: 100 pixels
            // in three pieces give 33 each.
            piece.PixelCount = object->PixelCount / pieces.Size();
            piece.HorzRunCount = object->HorzRunCount / pieces.Size();
            piece.VertRunCount = object->VertRunCount / pieces.Size();
            piece.LongestRun = object->LongestRun;
        }
    }
};

} // namespace

CMultilineExpert::CMultilineExpert(const Image::IImage* image, TMultilineMode mode)
    : params(mode == MM_InBlock ? loadSplitGlueLinesInBlockParams() : loadSplitGlueLinesParams())
    , image(image)
    , mode(mode)
{
}

// Text that is not known to be one line, with thin strokes and the runs of several. Needs no look at the image.
bool CMultilineExpert::isCandidate(const CImageObject& object) const
{
    // The height must hold this many mean strokes: 900 pixels in 300 runs make strokes of 3, so a
    // whole page asks for 12 rows and a block for 9.
    const int minHeightInRuns = mode == MM_InBlock ? 3 : 4;
    return !object.HasAny(IOT_LINE) && object.HasAny(IOT_SMALL_LETTER_TEXT | IOT_CAPITAL_LETTER_TEXT)
        && 25 * object.Height() >= WorkingResolution() / 4 && 4 * object.HorzRunCount >= 5 * object.Width()
        && (IsTextExtractionMode() ? 5 : 4) * object.VertRunCount >= 5 * object.Width()
        && WideProduct(minHeightInRuns, object.PixelCount) <= WideProduct(object.Height(), object.HorzRunCount);
}

bool CMultilineExpert::SplitIfMultiline(CImageObject* object, const CImageObjectList* separators) const
{
    if (!isCandidate(*object))
        return false;
    CMultilineSplitter splitter(image, getNeighbourObjectsRect(*object), object, params);
    if (!splitter.IsMultyLine() || (separators != nullptr && isCrossedByHorizontalRule(*object, *separators)))
        return false;
    // This deletes the object, so neither this method nor its caller may read it afterwards.
    splitter.Split();
    return true;
}

} // namespace Pgx7
