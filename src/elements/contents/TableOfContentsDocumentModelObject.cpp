/*
 * Collects the lines, leaders and captions of a table of contents and turns them, in one update,
 * into a sorted body with a rectangle, a region, line measures and a quality. The methods that add
 * or set a part only store it and clear a flag. The update sets the flag again, and the getters of
 * the measures assert it. Its steps build on one another: the structure gives the rectangle and
 * the sorted lines, and the quality, which comes last, reads these and the line height.
 */
#include "elements/contents/TableOfContentsDocumentModelObject.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {
namespace {

using CEntry = CTableOfContentsDocumentModelObjectLine;

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

// Covers the lines, which are sorted by top, with as few rectangles as fit into the region, and links those.
CArray<CSRect> coverLines(const CArray<CSRect>& lineRects, const Image::IRegion* region)
{
    // Each line is first merged into the last rectangle. If last is (0, 0, 100, 10) and the line
    // (20, 15, 60, 25), their union (0, 0, 100, 25) is tried; if it leaves the region, the link
    // (0, 10, 100, 15) and the line itself are added instead.
    CArray<CSRect> rects;
    for (const CSRect& line : lineRects) {
        if (!rects.empty()) {
            // The region is first needed for the second line, so a null one will do for an object
            // with at most one.
            VEXO_ASSUME(region != nullptr);
            const CSRect last = rects.back();
            if (region->Contains(last | line)) {
                rects.back() |= line;
                continue;
            }
            // A line that starts above the bottom of the last rectangle leaves no gap to bridge:
            // the link comes out empty and is left out.
            const CSRect link(std::min(last.left, line.left), last.bottom, std::max(last.right, line.right), line.top);
            if (!link.IsEmpty())
                rects.push_back(link);
        }
        rects.push_back(line);
    }
    return rects;
}

} // namespace

CTableOfContentsDocumentModelObjectLine::CTableOfContentsDocumentModelObjectLine(const CLineDocumentModelObject* line,
    const CLineDocumentModelObject* pageNumberLine, const CSeparatorVariant& separator)
    : Line(line)
    , PageNumberLine(pageNumberLine)
    , Separator(separator)
{
    VEXO_ASSUME(line != nullptr && !line->IsVertical());
    VEXO_ASSUME(pageNumberLine != nullptr && !pageNumberLine->IsVertical());
}

int CTableOfContentsDocumentModelObjectLine::CalculateUpperLine() const
{
    // Rows grow downwards, so kernels of 100 to 110 and 102 to 111 make an entry's kernel of 100
    // to 111.
    return std::min(Line->GetUpperLine(), PageNumberLine->GetUpperLine());
}

int CTableOfContentsDocumentModelObjectLine::CalculateBaseLine() const
{
    return std::max(Line->GetBaseLine(), PageNumberLine->GetBaseLine());
}

CTableOfContentsDocumentModelObject::CTableOfContentsDocumentModelObject()
    : CDocumentModelObject(DMOT_TableOfContents, uniqueIdGenerator.GetNextId())
{
}

CPtr<CTableOfContentsDocumentModelObject> CTableOfContentsDocumentModelObject::CreateObject()
{
    return MakeObject<CTableOfContentsDocumentModelObject>();
}

void CTableOfContentsDocumentModelObject::AddLine(const CEntry& line)
{
    structure.Lines.push_back(line);
    isCalculated = false;
}

void CTableOfContentsDocumentModelObject::AddFreeLine(const CLineDocumentModelObject* line)
{
    VEXO_ASSUME(line != nullptr);
    structure.FreeLines.emplace_back(line);
    isCalculated = false;
}

void CTableOfContentsDocumentModelObject::AddFreeSeparator(const CSeparatorVariant& separator)
{
    structure.FreeSeparators.push_back(separator);
    isCalculated = false;
}

void CTableOfContentsDocumentModelObject::SetHeader(const CCaption& paragraphs)
{
    // The body stays as it is, but the object's rectangle depends on the captions, so this calls
    // for an update too.
    header = paragraphs;
    isCalculated = false;
}

void CTableOfContentsDocumentModelObject::SetFooter(const CCaption& paragraphs)
{
    footer = paragraphs;
    isCalculated = false;
}

void CTableOfContentsDocumentModelObject::Update(const Image::IRegion* region)
{
    updateStructure(region);
    SetRect(structure.Rect | GetBoundingRect(header) | GetBoundingRect(footer));
    calculateParams();
    // This overwrites whatever SetQuality stored before, so a caller that scales the quality has
    // to do so again after each update.
    quality = calculateQuality();
    isCalculated = true;
}

int CTableOfContentsDocumentModelObject::GetLineHeight() const
{
    VEXO_ASSUME(isCalculated);
    return lineHeight;
}

int CTableOfContentsDocumentModelObject::GetInterlineDistance() const
{
    VEXO_ASSUME(isCalculated);
    return interlineDistance;
}

TAlignment CTableOfContentsDocumentModelObject::GetAlignment() const
{
    VEXO_ASSUME(isCalculated);
    return alignment;
}

CAlignmentVote CTableOfContentsDocumentModelObject::GetAlignmentVote() const
{
    return { GetAlignment(), SizeOf(structure.Lines) };
}

void CTableOfContentsDocumentModelObject::updateStructure(const Image::IRegion* region)
{
    // The quality calculation walks through entries and free lines side by side and never steps
    // back, so both must run from top to bottom.
    SortBy(structure.Lines, &CEntry::CalculateBaseLine);
    SortBy(structure.FreeLines, &CLineDocumentModelObject::GetBaseLine);

    CArray<CSRect> lineRects;
    for (const CEntry& entry : structure.Lines)
        AppendArray(std::array{ entry.Line->Rect(), entry.PageNumberLine->Rect() }, lineRects);
    AppendArray(RectsOf(structure.FreeLines), lineRects);
    SortByTop(lineRects);

    structure.Rect = GetBoundingRect(lineRects);
    structure.Region = ImageWrapper::CreateRegion(coverLines(lineRects, region));
}

void CTableOfContentsDocumentModelObject::calculateParams()
{
    // Texts align to the left and page numbers to the right; free lines alone decide nothing.
    alignment = structure.Lines.empty() ? A_Undefined : A_LeftAndRight;

    CArray<CInterval> kernels;
    for (const CEntry& entry : structure.Lines)
        kernels.emplace_back(entry.CalculateUpperLine(), entry.CalculateBaseLine());
    for (const auto& line : structure.FreeLines)
        kernels.emplace_back(line->GetUpperLine(), line->GetBaseLine());
    VEXO_ASSUME(std::ranges::none_of(kernels, &CInterval::IsEmpty));
    lineHeight = MedianOf(kernels, &CInterval::Length).value_or(-1);

    SortBy(kernels, &CInterval::start);
    CArray<int> distances;
    // Kernels that overlap have no gap between them and are passed over. For 100-110, 125-135,
    // 130-140 and 155-165 the distances are 15 and 15, while touching kernels count as 0.
    for (int i = 1; i < SizeOf(kernels); ++i) {
        if (kernels[i].start >= kernels[i - 1].end)
            distances.push_back(kernels[i].start - kernels[i - 1].end);
    }
    interlineDistance = MedianOf(distances).value_or(-1);
}

} // namespace Paginax
