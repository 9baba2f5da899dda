// From hypotheses to model objects: entries and their leaders, free lines, header and footer.
#include "elements/contents/TablesOfContentsExtractor.Types.h"

#include "elements/separators/SectionsFinder.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace Contents;

namespace {

using CEntry = CTableOfContentsDocumentModelObjectLine;
using CCaption = CTableOfContentsDocumentModelObject::CCaption;

// Compared with the quality after the noise factor; a candidate exactly at this value stays.
constexpr CQuality minTableOfContentsQuality{ 512 };

// A worse line away from the entries may be noise. It is dropped when its distance, in its own widths and heights,
// brings its quality below the minimum.
constexpr CQuality minSureLineQuality{ 820 };
constexpr CQuality minFreeLineQuality{ 512 };
constexpr CFuzzyThreshold noiseHorzDistance{ 0, 4 };
constexpr CFuzzyThreshold noiseVertDistance{ 0, 12 };

// What sets a header or a footer off, in kernel heights: white alone, and white with a separator in it.
constexpr int sectionDistance = 5;
constexpr int sectionDistanceAtSeparator = 2;

// Keeps the noise factor of the hypothesis beside its object, since the object recomputes its
// quality in each update and the factor has to be applied anew.
struct CCandidate {
    CPtr<CTableOfContentsDocumentModelObject> Object;
    CQuality NoiseQuality;

    CQuality GetQuality() const { return Object->GetQuality(); }
    // Without the captions, so that two candidates compete only when their bodies overlap.
    const CSRect& BodyRect() const { return Object->GetStructure().Rect; }

    // The object scores only what it holds, and knows nothing of the words that were left out of it.
    void Update(const Image::IRegion* region) const
    {
        // The order matters: the object's update replaces the quality, and only then is the factor
        // applied, exactly once. Calling the object's own update directly would lose the factor.
        // The method can be const because it changes only what the pointer refers to.
        Object->Update(region);
        Object->SetQuality(Object->GetQuality() * NoiseQuality);
    }
};

// The index of the line in the same row, or NotFound; nothing when there are several.
std::optional<int> findBestOverlapsLineIndex(const CLineDocumentModelObject& line, const TLines& lines)
{
    // Callers have to tell three results apart: an index, NotFound when the row is empty, and an
    // empty optional when it is ambiguous.
    const auto isInRow = [&](const auto& other) { return DoKernelsMeet(line, *other); };
    if (CountIf(lines, isInRow) > 1)
        return std::nullopt;
    return IndexOfFirst(lines, isInRow);
}

CSeparatorVariant findLeader(const CSRect& text, const CSRect& pageNumber, const CDottedSeparators& separators)
{
    for (const CDottedSeparator* separator : separators.GetRectObjects(text | pageNumber)) {
        // The dots may run into the boxes of both lines, but not past their middles. For a text
        // from 100 to 300 and a number from 480 to 500 a leader must start at 200 or later and end
        // by 490.
        if (separator->OverlapsVertically(text) && separator->OverlapsVertically(pageNumber)
            && separator->Left() >= text.CenterX() && separator->Right() <= pageNumber.CenterX()) {
            return separator;
        }
    }
    // The null separator makes an entry without a leader, which is still a valid entry.
    return {};
}

void filterNoiseFreeLines(const CSRect& body, TLines& freeLines)
{
    std::erase_if(freeLines, [&](const auto& line) {
        // Good lines stay at any distance, since they may still turn out to be a header or a
        // footer.
        if (line->GetQuality() >= minSureLineQuality || line->Overlaps(body))
            return false;
        // The units are those of the line itself: one 300 wide and 20 high has its limits at 1200
        // to the side and 240 up or down. Being off in both directions costs twice, as the two
        // factors are multiplied.
        const CQuality nearness = noiseHorzDistance.Times(line->Width()).Below(HorizontalGap(body, line->Rect()))
            * noiseVertDistance.Times(line->Height()).Below(VerticalGap(body, line->Rect()));
        return nearness * line->GetQuality() < minFreeLineQuality;
    });
}

// Moves the free lines beyond the nearest sections above and below the body into the header and the footer.
void findHeaderAndFooter(
    const CSRect& body, const CArray<CSInterval>& sections, TLines& freeLines, TLines& headerLines, TLines& footerLines)
{
    // The sections must be sorted from the top. With a body from 200 to 600 and sections 50-90,
    // 150-190 and 640-700, this search stops at the third, so the one before it, 150-190, is the
    // nearest above. The search from the other end stops at 150-190, and its base is the section
    // after that, 640-700, the nearest below.
    const auto aboveEnd = std::ranges::find_if(sections, [&](CSInterval section) { return section.end > body.top; });
    const auto belowBegin = std::find_if(sections.rbegin(), sections.rend(), [&](CSInterval section) {
        return section.start < body.bottom;
    }).base();

    auto headerEnd = freeLines.begin();
    if (aboveEnd != sections.begin()) {
        const int limit = std::prev(aboveEnd)->start;
        headerEnd = std::ranges::find_if(freeLines, [&](const auto& line) { return line->GetUpperLine() >= limit; });
    }
    auto footerBegin = freeLines.end();
    while (belowBegin != sections.end() && footerBegin != freeLines.begin()
        && (*std::prev(footerBegin))->GetBaseLine() > belowBegin->end) {
        --footerBegin;
    }

    VEXO_ASSUME(headerEnd <= footerBegin);
    headerLines.assign(freeLines.begin(), headerEnd);
    footerLines.assign(footerBegin, freeLines.end());
    // This has to come last, because the header and the footer are copied through iterators into
    // the same list. The middle part is copied into a new list before it replaces the old one.
    freeLines = TLines(headerEnd, footerBegin);
}

CCaption createSingleLineParagraphs(const TLines& lines)
{
    CCaption paragraphs;
    for (const auto& line : lines) {
        // Each line gets a paragraph of its own, even when several belong to one title. No lines
        // give an empty caption, which the object takes as having none.
        const auto paragraph = CParagraphDocumentModelObject::CreateObject();
        paragraph->CopyFlagsOf(*line);
        paragraph->AddLine(line);
        paragraph->Update();
        paragraphs.emplace_back(paragraph);
    }
    return paragraphs;
}

bool liesInAnyLine(const CDottedSeparator& separator, const CTableOfContentsDocumentModelObjectStructure& structure)
{
    // Both lines of an entry are tried, as well as the free lines. Header and footer lines are
    // not, since they are no part of the structure.
    const auto holdsIt = [&](const auto& line) { return LiesInLine(separator, *line); };
    return std::ranges::any_of(structure.Lines, holdsIt, &CEntry::Line)
        || std::ranges::any_of(structure.Lines, holdsIt, &CEntry::PageNumberLine)
        || std::ranges::any_of(structure.FreeLines, holdsIt);
}

void filterLowQualityTablesOfContents(CArray<CCandidate>& candidates)
{
    std::erase_if(
        candidates, [](const CCandidate& candidate) { return candidate.GetQuality() < minTableOfContentsQuality; });
}

// Leaves the best first.
void filterIntersectedTablesOfContents(CArray<CCandidate>& candidates)
{
    // The choice is greedy, so the best must come first. A candidate is compared only with those
    // kept: if the second overlaps both the first and the third, it is dropped and the third may
    // still stay.
    SortDescendingBy(candidates, &CCandidate::GetQuality);
    CArray<CCandidate> kept;
    for (const CCandidate& candidate : candidates) {
        if (!AnyOverlaps(kept | std::views::transform(&CCandidate::BodyRect), candidate.BodyRect()))
            kept.push_back(candidate);
    }
    candidates = std::move(kept);
}

void filterTablesOfContents(CArray<CCandidate>& candidates)
{
    // Weak candidates go first, which spares the overlap tests; they could not displace a better
    // one anyway.
    filterLowQualityTablesOfContents(candidates);
    filterIntersectedTablesOfContents(candidates);
}

// Drops the headers and footers that lie in another table of contents.
void correctTablesOfContents(const CArray<CCandidate>& candidates, const Image::IRegion* region)
{
    for (const CCandidate& candidate : candidates) {
        const auto isTaken = [&](const CCaption& caption) {
            // The rectangle of the other object takes in its own captions, and an update below
            // shrinks it at once. So when two tables share a title and overlap nowhere else, the
            // earlier in the list loses it and the later keeps it.
            return std::ranges::any_of(candidates, [&](const CCandidate& other) {
                return &other != &candidate && other.Object->Overlaps(GetBoundingRect(caption));
            });
        };
        const bool isHeaderTaken = isTaken(candidate.Object->GetHeader());
        const bool isFooterTaken = isTaken(candidate.Object->GetFooter());
        if (isHeaderTaken)
            candidate.Object->SetHeader({});
        if (isFooterTaken)
            candidate.Object->SetFooter({});
        // The rectangle still covers the dropped caption until this update. It goes through the
        // candidate, not the object, to keep the noise factor in the quality.
        if (isHeaderTaken || isFooterTaken)
            candidate.Update(region);
    }
}

} // namespace

// The lines of a hypothesis by their roles.
struct CTablesOfContentsExtractor::CParts {
    // Lines without a partner all start out in FreeLines; correctTableOfContentsLines then drops
    // some as noise and moves others to the header and footer lists, which are empty until then.
    TEntries Entries;
    TLines FreeLines;
    TLines HeaderLines;
    TLines FooterLines;
};

CTablesOfContentsExtractor::TTablesOfContents CTablesOfContentsExtractor::createTablesOfContents(
    const THypotheses& hypotheses) const
{
    CArray<CCandidate> candidates;
    for (const CHypothesis& hypothesis : hypotheses) {
        if (const auto object = createTableOfContents(hypothesis)) {
            candidates.push_back({ object, hypothesis.NoiseQuality });
            // The filters read the quality and the body's rectangle, and both exist only after an
            // update.
            candidates.back().Update(region);
        }
    }
    // Filtering comes before the correction, so that no table loses a caption to a candidate that
    // is itself dropped.
    filterTablesOfContents(candidates);
    correctTablesOfContents(candidates, region);
    return Mapped(candidates, &CCandidate::Object);
}

// Filled but not yet updated; null when the lines make no entries.
CPtr<CTableOfContentsDocumentModelObject> CTablesOfContentsExtractor::createTableOfContents(
    const CHypothesis& hypothesis) const
{
    // An ambiguous pairing and one without entries both end the hypothesis here, so the steps
    // below can rely on at least one entry for the body.
    auto parts = findTableOfContentsLines(hypothesis);
    if (!parts || parts->Entries.empty())
        return nullptr;
    correctTableOfContentsLines(*parts);

    auto object = CTableOfContentsDocumentModelObject::CreateObject();
    for (const CEntry& entry : parts->Entries)
        object->AddLine(entry);
    for (const auto& line : parts->FreeLines)
        object->AddFreeLine(line);
    for (const CDottedSeparator* separator : objects.HorzDottedSeparators()) {
        if (separator->Quality() >= MinSureSeparatorQuality && liesInAnyLine(*separator, object->GetStructure()))
            object->AddFreeSeparator(separator);
    }
    object->SetHeader(createSingleLineParagraphs(parts->HeaderLines));
    object->SetFooter(createSingleLineParagraphs(parts->FooterLines));
    return object;
}

// Pairs the lines of the two sides; nothing when one of them has two partners.
std::optional<CTablesOfContentsExtractor::CParts> CTablesOfContentsExtractor::findTableOfContentsLines(
    const CHypothesis& hypothesis) const
{
    // Copies, because paired lines are erased from them and what remains becomes free lines.
    TLines texts = hypothesis.LeftLines;
    TLines numbers = hypothesis.RightLines;
    CParts parts;
    // Runs backwards so that erasing a text leaves the indices of those still to be visited
    // unchanged.
    for (int text = SizeOf(texts) - 1; text >= 0; --text) {
        const std::optional<int> number = findBestOverlapsLineIndex(*texts[text], numbers);
        // An empty optional does not equal NotFound, so an ambiguous row passes this test and is
        // caught by the next one. A text with no number in its row just stays in the list.
        if (number == NotFound)
            continue;
        // The pairing is checked from the number's side too: if two texts share the row of one
        // number, the whole hypothesis is given up, not just that entry.
        if (!number || !findBestOverlapsLineIndex(*numbers[*number], texts))
            return std::nullopt;
        parts.Entries.emplace_back(texts[text], numbers[*number],
            findLeader(texts[text]->Rect(), numbers[*number]->Rect(), objects.HorzDottedSeparators()));
        texts.erase(texts.begin() + text);
        numbers.erase(numbers.begin() + *number);
    }
    parts.FreeLines = hypothesis.CrossingLines;
    AppendArray(texts, parts.FreeLines);
    AppendArray(numbers, parts.FreeLines);
    return parts;
}

void CTablesOfContentsExtractor::correctTableOfContentsLines(CParts& parts) const
{
    // Only the entries define the body; free lines are then judged by their distance from it.
    const CSRect body = UnionOfRects(parts.Entries, &CEntry::CalculateRect);
    // Noise has to go first, or a stray line far away would stretch the whole and could end up as
    // a header or footer.
    filterNoiseFreeLines(body, parts.FreeLines);
    const CSRect whole = body | GetBoundingRect(parts.FreeLines);
    // Sections matter only if some free line reaches above or below the entries. With a body from
    // 200 to 600 and a free line starting at 120, the whole runs from 120 to 600 and the search is
    // made.
    if (whole.VertInterval() != body.VertInterval())
        findHeaderAndFooter(body, findSections(whole, parts), parts.FreeLines, parts.HeaderLines, parts.FooterLines);
}

// The rows, from the top, at which the lines fall into separate blocks.
CTablesOfContentsExtractor::TIntervals CTablesOfContentsExtractor::findSections(
    const CSRect& rect, const CParts& parts) const
{
    CSectionsFinder finder(rect);
    const auto addKernel = [&](int upperLine, int baseLine) {
        // Scales with each kernel: one from 100 to 120 asks for 100 of white, or for 40 where a
        // separator stands in it.
        const int distance = sectionDistance * (baseLine - upperLine);
        const int distanceAtSeparator = sectionDistanceAtSeparator * (baseLine - upperLine);
        finder.AddInterval(
            upperLine, baseLine, { distance, distance }, { distanceAtSeparator, distanceAtSeparator }, false);
    };
    // Text and page number go in as one kernel, so a small vertical offset between them is not
    // seen as a gap.
    for (const CEntry& entry : parts.Entries)
        addKernel(entry.CalculateUpperLine(), entry.CalculateBaseLine());
    for (const auto& line : parts.FreeLines)
        addKernel(line->GetUpperLine(), line->GetBaseLine());
    for (const CSeparatorVariant separator : objects.HorzDottedSeparators()) {
        // A leader in use is part of its entry. Taken as a separator, it could make the smaller
        // distance suffice and split the body between its entries.
        if (!HasItem(parts.Entries | std::views::transform(&CEntry::Separator), separator))
            finder.AddSeparator(separator);
    }
    for (const CInvertedZone* zone : objects.InvertedZones())
        finder.AddInvertedZone(zone);

    TIntervals sections = finder.Find(true);
    // findHeaderAndFooter searches this list from both ends and relies on the order.
    SortBy(sections, &CSInterval::start);
    return sections;
}

} // namespace Paginax
