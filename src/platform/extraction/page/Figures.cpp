// A figure starts from a core that no table or formula could be, and grows over the graphics and labels around it
// until it meets running text.

#include "platform/extraction/page/Figures.h"

#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/ink/Quantile.h"
#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/objects/blobs/DisjointSets.h"

#include <algorithm>

namespace Paginax::Extraction {
namespace {

constexpr CPoints minCoreSize = 24_pt;
// A drawing with no frame around it is larger than an initial or a sign of a formula.
constexpr CPoints minLoneDrawingSize = 40_pt;
// What comes this near the page's edge may be a border of the scan.
constexpr CPoints minPageMargin = 6_pt;

// Running text is a row of words this close and this long. In text heights, which for hieroglyphs are a whole em.
constexpr double maxWordSpace = 1.5;
constexpr double maxLineSpace = 1.2;
constexpr int minProseLength = 24;
constexpr int minHieroglyphProseLength = 9;
constexpr double minProseWordCover = 0.08;
// A column may be half as wide, if it is full of plain words and has this many lines.
constexpr double minNarrowTextWordCover = 0.3;
constexpr int minNarrowTextLines = 3;
// The figures along an axis make a long row too, but a low one.
constexpr double minProseHeight = 1.15;
// A legend or a title covers no more of a figure.
constexpr double maxProseCover = 0.05;
constexpr int maxProseLines = 2;

// The ticks of an axis are short strokes across it, most of them at one distance from the next.
constexpr CPoints minTickLength = 0.7_pt;
constexpr CPoints maxTickLength = 7_pt;
constexpr CPoints maxTickThickness = 1.3_pt;
constexpr CPoints minTickStep = 2_pt;
constexpr int minEvenTickSteps = 3;
constexpr int tickStepTolerance = 2;
constexpr double minTickedShareOfAxis = 0.5;
constexpr double maxPlotTextCover = 0.15;

// A shape is larger than the letters around it. In text heights.
constexpr double minShapeThickness = 1.5;
constexpr double minShapeLength = 2.3;
constexpr double minShapesCover = 0.05;

// The boxes of a diagram are thicker than this, the lines between them thinner.
constexpr CPoints minBoxSize = 7_pt;
constexpr CPoints boxRim = 1_pt;
constexpr int minBoxCount = 3;
// An empty grid has at least so many rules each way, and is no larger than a sketch; a larger one is a blank form.
constexpr int minGridRules = 3;
constexpr CPoints maxEmptyGridSize = 150_pt;

// How far a figure reaches for a label, how far its labels go in all, and how far apart its panels lie. In text
// heights.
constexpr double sideReach = 3;
constexpr double verticalReach = 1.5;
constexpr int maxLabelsDepth = 10;
constexpr int maxPanelGap = 6;
// Rulings with this much text in them are a table or a box of text, which no figure takes in.
constexpr double minTableTextCover = 0.08;

// Lines of a narrow column are like those of a legend: they may lie in a figure, but it does not reach out for them.
enum TRowKind { RK_Label, RK_NarrowText, RK_Prose };

struct CTextRow {
    CRect rect;
    TRowKind kind = RK_Label;
};

double coverOf(const CRect& area, const CRectGrid& rects)
{
    int64_t covered = 0;
    rects.ForEach(area, [&](int index) { covered += (rects[index] & area).Area(); });
    return static_cast<double>(covered) / static_cast<double>(area.Area());
}

std::vector<CRect> wordRects(const CFigureMaterial& material, auto isWanted)
{
    std::vector<CRect> rects;
    for (const auto words : { material.darkWords, material.lightWords }) {
        for (const CWord& word : words) {
            if (isWanted(word))
                rects.push_back(word.rect);
        }
    }
    return rects;
}

std::vector<CRect> rowRects(std::span<const CTextRow> rows, TRowKind kind)
{
    std::vector<CRect> rects;
    for (const CTextRow& row : rows) {
        if (row.kind == kind)
            rects.push_back(row.rect);
    }
    return rects;
}

// Calls visit(index) for the lines right above the row that share a margin with it.
void forLinesAbove(const CRect& row, const CRectGrid& lines, int textHeight, auto visit)
{
    lines.ForEach(row.OuterStrip(SD_Top, static_cast<int>(textHeight * maxLineSpace)), [&](int index) {
        if (std::min(std::abs(lines[index].left - row.left), std::abs(lines[index].right - row.right)) <= textHeight)
            visit(index);
    });
}

void keepStackedNarrowText(std::vector<CTextRow>& rows, int textHeight)
{
    std::vector<CTextRow*> candidates;
    for (CTextRow& row : rows) {
        if (row.kind == RK_NarrowText)
            candidates.push_back(&row);
    }
    const CRectGrid lines(rowRects(rows, RK_NarrowText), 4 * textHeight);
    CDisjointSets stacks(SizeOf(candidates));
    for (int line = 0; line < SizeOf(candidates); ++line)
        forLinesAbove(lines[line], lines, textHeight, [&](int above) { stacks.Unite(line, above); });
    for (const std::vector<int>& stack : stacks.Sets()) {
        for (const int line : stack)
            candidates[line]->kind = SizeOf(stack) >= minNarrowTextLines ? RK_NarrowText : RK_Label;
    }
}

// The short last line of a paragraph is told by the line above it.
void markParagraphEnds(std::vector<CTextRow>& rows, TRowKind kind, int textHeight)
{
    const CRectGrid lines(rowRects(rows, kind), 4 * textHeight);
    for (CTextRow& row : rows) {
        if (row.kind == RK_Label && row.rect.Height() >= textHeight / 2)
            forLinesAbove(row.rect, lines, textHeight, [&](int) { row.kind = RK_NarrowText; });
    }
}

std::vector<CTextRow> findTextRows(const CFigureMaterial& material, const CWordStyle& style)
{
    const int textHeight = style.scale.textHeight;
    std::vector<CRect> rects = wordRects(material, [](const CWord& word) { return word.wordClass != WC_Drawing; });
    const int count = SizeOf(rects);
    const CRectGrid words(std::move(rects), 4 * textHeight);
    CDisjointSets chains(count);
    for (int word = 0; word < count; ++word) {
        words.ForEach(words[word].OuterStrip(SD_Right, static_cast<int>(textHeight * maxWordSpace)), [&](int next) {
            if (2 * VerticalOverlap(words[word], words[next]) > std::min(words[word].Height(), words[next].Height()))
                chains.Unite(word, next);
        });
    }

    const CRectGrid sureWords(wordRects(material, [](const CWord& word) { return word.isSureText; }), 4 * textHeight);
    const int minLength = textHeight * (style.isHieroglyphic ? minHieroglyphProseLength : minProseLength);
    std::vector<CTextRow> rows;
    for (const std::vector<int>& chain : chains.Sets()) {
        const CRect rect = UnionOfRects(chain, [&](int word) { return words[word]; });
        CTextRow& row = rows.emplace_back(rect);
        if (2 * rect.Width() < minLength || (!style.isHieroglyphic && rect.Height() < textHeight * minProseHeight))
            continue;
        const double cover = coverOf(rect, sureWords);
        if (rect.Width() >= minLength && cover >= minProseWordCover)
            row.kind = RK_Prose;
        else if (cover >= minNarrowTextWordCover)
            row.kind = RK_NarrowText;
    }
    keepStackedNarrowText(rows, textHeight);
    for (const TRowKind kind : { RK_NarrowText, RK_Prose })
        markParagraphEnds(rows, kind, textHeight);
    return rows;
}

bool areEvenlySpaced(std::vector<int> places, int axisLength, int minStep)
{
    std::ranges::sort(places);
    std::vector<int> steps;
    for (int index = 1; index < SizeOf(places); ++index) {
        if (places[index] - places[index - 1] >= minStep)
            steps.push_back(places[index] - places[index - 1]);
    }
    if (steps.empty())
        return false;
    const int usualStep = Median(steps);
    const auto evenCount =
        std::ranges::count_if(steps, [&](int step) { return std::abs(step - usualStep) <= tickStepTolerance; });
    return evenCount >= minEvenTickSteps
        && static_cast<double>(evenCount * usualStep) >= axisLength * minTickedShareOfAxis;
}

// With its outlines filled and its lines wiped out, a diagram falls apart into boxes. So does a table with gaps in
// its rules, but there the lines leave the boxes at their corners.
bool isMadeOfLinkedBoxes(const CRunImage& network, const CPrintScale& scale)
{
    const CBlobs openings(network.Inverted());
    const CRunImage filled = network
        | openings.Select([&](int index) { return network.Rect().Inflated(-1).Contains(openings[index].rect); });
    const CBlobs boxes(filled.Opened(scale(minBoxSize) / 2));
    const CRunImage links = network - boxes.Runs().Dilated(scale(boxRim));
    const auto freeCount = std::ranges::count_if(boxes.All(), [&](const CBlob& box) {
        const CRect& rect = box.rect;
        return std::ranges::all_of(std::array<CPoint, 4>{ rect.TopLeft(), { rect.right, rect.top },
                                       { rect.left, rect.bottom }, rect.BottomRight() },
            [&](CPoint corner) {
                return links.BlackIn(CRect::FromPixel(corner).Inflated(2 * scale(boxRim)) & links.Rect()) == 0;
            });
    });
    return freeCount >= minBoxCount && 2 * freeCount > boxes.Count();
}

class CFiguresFinder {
public:
    CFiguresFinder(const CFigureMaterial& material, const CWordStyle& style);

    std::vector<CRect> Find();

private:
    const CFigureMaterial& material;
    const CPrintScale scale;
    const int cellSize;
    const std::vector<CTextRow> rows;
    const CRectGrid prose;
    const CRectGrid narrowText;
    const CRectGrid text;
    const CRectGrid shapes;
    const CRectGrid ticks;
    std::vector<CRect> tables;

    std::vector<CRect> findShapes() const;
    std::vector<CRect> findTicks() const;
    bool mayBeCore(const CRect& rect) const;
    bool isPhoto(const CRect& rect) const;
    bool isAxis(const CRule& rule) const;
    bool isFigure(int network) const;
    bool canGrow(const CRect& figure, const CRect& grown) const;
    void grow(CRect& figure, const CRectGrid& parts) const;
    void mergePanels(std::vector<CRect>& figures) const;
};

CFiguresFinder::CFiguresFinder(const CFigureMaterial& material, const CWordStyle& style)
    : material(material)
    , scale(style.scale)
    , cellSize(4 * scale.textHeight)
    , rows(findTextRows(material, style))
    , prose(rowRects(rows, RK_Prose), cellSize)
    , narrowText(rowRects(rows, RK_NarrowText), cellSize)
    , text(wordRects(material,
               [&](const CWord& word) {
                   return word.isSureText
                       || (word.wordClass != WC_Drawing && word.rect.Height() < scale.textHeight * minShapeLength
                           && word.isClean);
               }),
          cellSize)
    , shapes(findShapes(), cellSize)
    , ticks(findTicks(), cellSize)
{
}

std::vector<CRect> CFiguresFinder::Find()
{
    std::vector<CRect> figures;
    std::vector<CRect> parts = rowRects(rows, RK_Label);
    std::ranges::copy(material.photos, std::back_inserter(parts));
    std::ranges::copy(material.dottedRules, std::back_inserter(parts));
    for (int network = 0; network < material.networks.Count(); ++network) {
        const CRect& rect = material.networks[network].rect;
        if (mayBeCore(rect) && isFigure(network))
            figures.push_back(rect);
        else if (rect.MinDimension() >= scale(minLoneDrawingSize) && coverOf(rect, text) >= minTableTextCover)
            tables.push_back(rect);
        else
            parts.push_back(rect);
    }
    std::ranges::copy_if(material.tintedShapes, std::back_inserter(figures), [&](const CRect& rect) {
        return mayBeCore(rect) && !isPhoto(rect) && coverOf(rect, text) <= maxPlotTextCover;
    });
    if (figures.empty())
        return figures;

    const CRectGrid partsGrid(std::move(parts), cellSize);
    mergePanels(figures);
    for (CRect& figure : figures)
        grow(figure, partsGrid);
    mergePanels(figures);
    return figures;
}

std::vector<CRect> CFiguresFinder::findShapes() const
{
    std::vector<CRect> rects;
    for (const CWord& word : material.darkWords) {
        for (const int number : word.blobs) {
            const CBlob& blob = material.blobs[number];
            if (!word.isSureText && blob.rect.MinDimension() >= scale.textHeight * minShapeThickness
                && blob.rect.MaxDimension() >= scale.textHeight * minShapeLength && !IsBracket(blob, scale))
                rects.push_back(blob.rect);
        }
    }
    return rects;
}

std::vector<CRect> CFiguresFinder::findTicks() const
{
    std::vector<CRect> rects;
    for (const CBlob& blob : material.blobs.All()) {
        if (blob.rect.MinDimension() <= scale(maxTickThickness) && blob.rect.MaxDimension() >= scale(minTickLength)
            && blob.rect.MaxDimension() <= scale(maxTickLength))
            rects.push_back(blob.rect);
    }
    return rects;
}

bool CFiguresFinder::mayBeCore(const CRect& rect) const
{
    if (rect.MinDimension() < scale(minCoreSize)
        || !material.blobs.Runs().Rect().Inflated(-scale(minPageMargin)).Contains(rect))
        return false;
    int proseCount = 0;
    bool cutsProse = false;
    prose.ForEach(rect, [&](int line) {
        ++proseCount;
        cutsProse |= !rect.Contains(prose[line]);
    });
    return !cutsProse && proseCount <= maxProseLines && coverOf(rect, prose) <= maxProseCover;
}

bool CFiguresFinder::isPhoto(const CRect& rect) const
{
    return std::ranges::any_of(
        material.photos, [&](const CRect& photo) { return photo.Inflated(scale.textHeight).Contains(rect); });
}

bool CFiguresFinder::isAxis(const CRule& rule) const
{
    const TAxis across = CrossAxis(rule.axis);
    std::vector<int> places;
    ticks.ForEach(rule.rect.InflatedAlong(across, 1), [&](int index) {
        if (ticks[index].Length(across) >= ticks[index].Length(rule.axis))
            places.push_back(ticks[index].Center(rule.axis));
    });
    return areEvenlySpaced(std::move(places), rule.Length(), scale(minTickStep));
}

bool CFiguresFinder::isFigure(int network) const
{
    const CBlob& blob = material.networks[network];
    const CRect& rect = blob.rect;
    const double textCover = coverOf(rect, text);
    std::array<int, AllAxes.size()> ruleCounts{};
    bool hasAxis = false;
    for (const CRule& rule : material.rules) {
        if (rect.Inflated(1).Contains(rule.rect)) {
            ++ruleCounts[rule.axis];
            hasAxis |= rule.Length() >= scale(minCoreSize) && isAxis(rule);
        }
    }
    const bool isRuled = std::ranges::max(ruleCounts) > 0;

    // An outline around text is as large a shape as the network itself, and says nothing.
    int64_t shapesArea = 0;
    shapes.ForEach(rect, [&](int index) {
        if (rect.Contains(shapes[index]) && coverOf(shapes[index], text) < minTableTextCover)
            shapesArea += shapes[index].Area();
    });
    const double shapesCover = static_cast<double>(shapesArea) / static_cast<double>(rect.Area());

    const bool isPlot = hasAxis && textCover <= maxPlotTextCover;
    const bool isDrawn = !isPhoto(rect) && shapesCover >= std::max(minShapesCover, textCover)
        && (isRuled || (rect.MinDimension() >= scale(minLoneDrawingSize) && IsDrawing(blob, scale)));
    const bool isEmptyGrid = textCover == 0 && std::ranges::min(ruleCounts) >= minGridRules
        && rect.MaxDimension() <= scale(maxEmptyGridSize);
    const bool isDiagram =
        (isRuled || IsDrawing(blob, scale)) && isMadeOfLinkedBoxes(material.networks.ImageOf(network), scale);
    return isPlot || isDrawn || isEmptyGrid || isDiagram;
}

bool CFiguresFinder::canGrow(const CRect& figure, const CRect& grown) const
{
    bool meetsProse = false;
    for (const CRectGrid* lines : { &prose, &narrowText })
        lines->ForEach(grown, [&](int line) { meetsProse |= !figure.Intersects((*lines)[line]); });
    return !meetsProse && std::ranges::none_of(tables, [&](const CRect& table) {
        return table.Intersects(grown) && !table.Intersects(figure);
    });
}

void CFiguresFinder::grow(CRect& figure, const CRectGrid& parts) const
{
    const CRect limit = figure.Inflated(maxLabelsDepth * scale.textHeight);
    for (CRect before; std::exchange(before, figure) != figure;) {
        const CRect reach = figure.Inflated(
            static_cast<int>(scale.textHeight * sideReach), static_cast<int>(scale.textHeight * verticalReach));
        parts.ForEach(reach, [&](int index) {
            if (!figure.Contains(parts[index]) && limit.Contains(parts[index])
                && canGrow(figure, figure | parts[index]))
                figure |= parts[index];
        });
    }
}

void CFiguresFinder::mergePanels(std::vector<CRect>& figures) const
{
    std::vector<CRect> merged;
    for (CRect figure : figures) {
        const auto belongs = [&](const CRect& other) {
            return other.Intersects(figure)
                || (other.Intersects(figure.Inflated(maxPanelGap * scale.textHeight))
                    && (canGrow(figure, figure | other) || canGrow(other, figure | other)));
        };
        for (auto other = std::ranges::find_if(merged, belongs); other != merged.end();
             other = std::ranges::find_if(merged, belongs)) {
            figure |= *other;
            merged.erase(other);
        }
        merged.push_back(figure);
    }
    figures = std::move(merged);
}

} // namespace

std::vector<CRect> FindFigures(const CFigureMaterial& material, const CWordStyle& style)
{
    const auto isLarge = [&](const CBlob& blob) { return blob.rect.MinDimension() >= style.scale(minCoreSize); };
    if (material.tintedShapes.empty() && std::ranges::none_of(material.networks.All(), isLarge))
        return {};
    return CFiguresFinder(material, style).Find();
}

} // namespace Paginax::Extraction
