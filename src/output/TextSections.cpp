/*
 * Works out the typical size and spacing of a group of text, then cuts the group from top to
 * bottom where a gap is wide enough or a rule runs through it. The measured rectangle, line height
 * and interline distance feed both searches. Each search fills a CSectionsFinder with the rows of
 * the text and the page's rules, and only then asks it for cuts. Paragraph cuts become paragraph
 * indexes and are joined with the places where paragraph flags differ; cuts in a table of contents
 * become the rows left between them.
 */
#include "output/TextSections.h"

#include "elements/basic/RunningTitleDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/separators/SectionsFinder.h"
#include "elements/separators/UnderlineExpert.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <set>

namespace Paginax {
namespace {

using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
using CDistances = CSectionsFinder::CDistances;

// The room that text needs above and below it before a cut is made there: in interline distances, and in line
// heights where those are unknown. A rule in the gap makes less room enough.
struct CIntervalSpaces {
    CDistances InInterlines;
    CDistances InLineHeights;
    // Counted in the same unit as the large space that was chosen, but without the minimum in line
    // heights.
    CDistances AtSeparator;
};

constexpr CIntervalSpaces paragraphSpaces{ { 4, 4 }, { 5, 5 }, { 2, 2 } };
constexpr CIntervalSpaces contentsEntrySpaces{ { 8, 8 }, { 6, 6 }, { 2, 2 } };
// A chapter's heading clings to the entries under it.
constexpr CIntervalSpaces contentsFreeLineSpaces{ { 8, 12 }, { 6, 9 }, { 2, 3 } };
// However tight the lines are set. In line heights.
constexpr int minLargeSpace = 2;

void addInterval(
    CSectionsFinder& finder, CInterval rows, const CIntervalSpaces& spaces, int lineHeight, int interlineDistance)
{
    // With line height 20 and interline distance 6, a paragraph needs max(4 * 6, 2 * 20) = 40 in
    // open space and 2 * 6 = 12 at a rule. With distance -1 it needs 5 * 20 = 100 and 2 * 20 = 40.
    const int unit = interlineDistance != -1 ? interlineDistance : lineHeight;
    const CDistances& large = interlineDistance != -1 ? spaces.InInterlines : spaces.InLineHeights;
    const auto atLeastMinimum = [&](int units) { return std::max(units * unit, minLargeSpace * lineHeight); };
    finder.AddInterval(rows.start, rows.end, { atLeastMinimum(large.above), atLeastMinimum(large.below) },
        { spaces.AtSeparator.above * unit, spaces.AtSeparator.below * unit }, false);
}

// The page's rules, but for the given leaders and those that underline or continue one of the lines.
void addSeparators(CSectionsFinder& finder, const CSRect& rect, const IExtractedObjects& objects,
    CUnderlineExpert::CLinesSpan lines, const CArray<CSeparatorVariant>& leaders)
{
    const CUnderlineExpert expert(&objects);
    // The band has the rows of the text but the width of the page, so rules that reach beyond the
    // text's sides count too.
    const CSRect band = objects.PageRect().WithInterval(AX_Vertical, rect.VertInterval());
    for (const CSeparatorVariant& separator :
        FillHorzSeparatorVariants(&objects, band, { .black = true, .dotted = true })) {
        // An underline kept here would ask for the smaller room only, and could cut the text right
        // beside the line it belongs to.
        if (!HasItem(leaders, separator) && expert.FindUnderlineOrLineExtension(separator, lines) == -1)
            finder.AddSeparator(separator);
    }
}

CArray<CSInterval> sortedCuts(CSectionsFinder& finder, bool cutAtInversionBorders)
{
    auto cuts = finder.Find(cutAtInversionBorders);
    // Both callers walk down the cuts and carry a position from one to the next, so the starts
    // must ascend.
    SortBy(cuts, &CSInterval::Start);
    return cuts;
}

CArray<CSInterval> findSections(
    const CParagraphs& paragraphs, const CTextParams& params, const IExtractedObjects& objects)
{
    CSectionsFinder finder(params.Rect);
    CArray<const CLineDocumentModelObject*> lines;
    for (const auto& paragraph : paragraphs) {
        // A paragraph's own distance goes before the group's, so loosely set paragraphs ask for
        // wider gaps. If both are -1, line heights are used.
        const int own = paragraph->GetInterlineDistance();
        addInterval(finder, paragraph->Rect().VertInterval(), paragraphSpaces, params.LineHeight,
            own != -1 ? own : params.InterlineDistance);
        lines.insert(lines.end(), paragraph->GetLines().begin(), paragraph->GetLines().end());
    }
    // Must follow the loop, because a rule is compared with the lines of all the paragraphs.
    addSeparators(finder, params.Rect, objects, lines, {});
    return sortedCuts(finder, false);
}

bool shouldSplitParagraphs(const CParagraphDocumentModelObject& first, const CParagraphDocumentModelObject& second)
{
    return !first.HasFlagsOf(second);
}

CInterval kernelOf(const CLineDocumentModelObject* line)
{
    return { line->GetUpperLine(), line->GetBaseLine() };
}

CInterval entryKernelOf(const CTableOfContentsDocumentModelObjectLine& entry)
{
    return { entry.CalculateUpperLine(), entry.CalculateBaseLine() };
}

CTextParams paramsOfKernels(const CSRect& rect, CArray<CInterval> kernels)
{
    VEXO_ASSUME(!kernels.empty());
    SortBy(kernels, &CInterval::Start);
    CArray<int> gaps;
    for (int i = 1; i < SizeOf(kernels); ++i) {
        // Kernels that share rows, such as 30-50 and 32-52 with a gap of -18, do not lie one above
        // the other and are left out. Kernels 0-20, 30-50, 62-82 and 96-116 give gaps of 10, 12
        // and 14, and so a distance of 12.
        if (const int gap = kernels[i].start - kernels[i - 1].end; gap >= 0)
            gaps.push_back(gap);
    }
    return { rect, *MedianOf(kernels, &CInterval::Length), MedianOf(gaps).value_or(-1) };
}

} // namespace

CTextParams CalculateTextParams(const CParagraphs& paragraphs)
{
    VEXO_ASSUME(!paragraphs.empty());
    auto distances = Mapped(paragraphs, &CParagraphDocumentModelObject::GetInterlineDistance);
    // Unknown distances would pull the median down: -1, 10, 12 and 14 must give 12.
    std::erase(distances, -1);
    return { GetBoundingRect(paragraphs), *MedianOf(paragraphs, &CParagraphDocumentModelObject::GetLineHeight),
        MedianOf(distances).value_or(-1) };
}

CTextParams CalculateTextParams(const CRunningTitleDocumentModelObject& title)
{
    return paramsOfKernels(GetBoundingRect(title.GetLines()), Mapped(title.GetLines(), kernelOf));
}

CTextParams CalculateTextParams(const CTableOfContentsDocumentModelObjectStructure& contents)
{
    auto kernels = Mapped(contents.Lines, entryKernelOf);
    // Appending out of page order is harmless, as paramsOfKernels sorts the kernels before it
    // measures the gaps.
    std::ranges::transform(contents.FreeLines, std::back_inserter(kernels), kernelOf);
    const CSRect entriesRect = UnionOfRects(contents.Lines, &CTableOfContentsDocumentModelObjectLine::CalculateRect);
    return paramsOfKernels(entriesRect | GetBoundingRect(contents.FreeLines), std::move(kernels));
}

CArray<int> FindSplitIndexes(const CParagraphs& paragraphs, const CTextParams& params, const IExtractedObjects& objects)
{
    // The set keeps the indexes sorted and unique, so a cut that falls where the flags already
    // split adds nothing.
    std::set<int> indexes{ 0, SizeOf(paragraphs) };
    for (int i = 1; i < SizeOf(paragraphs); ++i) {
        if (shouldSplitParagraphs(*paragraphs[i - 1], *paragraphs[i]))
            indexes.insert(i);
    }
    auto searchStart = paragraphs.begin();
    for (const CSInterval cut : findSections(paragraphs, params, objects)) {
        // A block begins at the first paragraph whose top is at or below the cut's end. With tops
        // 0, 100 and 300, a cut of 180-300 gives index 2. The search resumes after the paragraph
        // found, so no two cuts take the same one.
        const auto below = std::find_if(
            searchStart, paragraphs.end(), [&](const auto& paragraph) { return paragraph->Top() >= cut.end; });
        if (below != paragraphs.end()) {
            indexes.insert(static_cast<int>(below - paragraphs.begin()));
            searchStart = below + 1;
        }
    }
    return { indexes.begin(), indexes.end() };
}

CArray<CSInterval> FindSections(const CTableOfContentsDocumentModelObjectStructure& contents, const CTextParams& params,
    const IExtractedObjects& objects)
{
    CSectionsFinder finder(params.Rect);
    for (const auto& entry : contents.Lines)
        addInterval(finder, entryKernelOf(entry), contentsEntrySpaces, params.LineHeight, params.InterlineDistance);
    for (const auto& line : contents.FreeLines)
        addInterval(finder, kernelOf(line), contentsFreeLineSpaces, params.LineHeight, params.InterlineDistance);
    // The separators of the entries are passed as leaders, so that they do not count as rules
    // between sections.
    addSeparators(finder, params.Rect, objects, PointersOf(contents.FreeLines),
        Mapped(contents.Lines, &CTableOfContentsDocumentModelObjectLine::Separator));
    for (const CInvertedZone* zone : objects.InvertedZones())
        finder.AddInvertedZone(zone);

    CArray<CSInterval> sections;
    int top = params.Rect.top;
    // Each section runs from the end of the previous cut to the start of this one: rows 0-500 with
    // cuts 100-140 and 300-330 give 0-100, 140-300 and 330-500.
    for (const CSInterval cut : sortedCuts(finder, true))
        sections.emplace_back(std::exchange(top, cut.end), cut.start);
    sections.emplace_back(top, params.Rect.bottom);
    return sections;
}

} // namespace Paginax
