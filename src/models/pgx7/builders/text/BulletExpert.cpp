/*
 * Matches dotted vertical separators with the paragraphs of a block and turns those that fit into
 * bullets. Extract walks paragraphs and separators side by side, areBulletsOf tests place and
 * count, isSepsOnLines compares the marks with the lines, and joinBullets moves the marks over and
 * deletes the separator. The separator list shrinks during the walk, so Extract must step off a
 * node before it is deleted.
 */
#include "models/pgx7/builders/text/BulletExpert.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/text/TextSimplifier.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

void joinBullets(CImageObject& paragraph, CImageObject& separator)
{
    paragraph.Children.Append(separator.Children);
    SortList(paragraph.Children);
    Cover(paragraph, separator);
    // The separator may go only after its marks have moved over and Cover has read its rectangle.
    separator.Delete();
    CWordMerger().Build(paragraph.Children);
    // Merging marks with words can change what the list is ordered by, so it is sorted once more.
    ResortList(paragraph.Children);
}

} // namespace

CBullSEParams::CBullSEParams()
    : MaxBulletGap(WorkingResolution() / 25)
    , MaxOffsetSpread(WorkingResolution() / 50)
{
}

void CBulletExpert::Extract(const CRXYCBlock* block, CImageObjectList& separators) const
{
    // No later paragraph looks at a separator before this one.
    CImageObject* first = separators.First();
    for (CImageObject& paragraph : block->Objects) {
        if (!paragraph.HasAny(IOT_PARAGRAPH))
            continue;
        // Each paragraph walks the separators above its bottom, which on a noisy page are many.
        Paginax::PollAnalysisCancellation();
        // Stopping at the first separator that starts below the paragraph relies on the list being
        // ordered by top.
        for (CImageObject* next = first; next != nullptr && next->Top() <= paragraph.Bottom();) {
            CImageObject* const separator = std::exchange(next, next->Next());
            if (!separator->HasAny(IOT_VERT_SEPARATOR) || !separator->HasAny(IOT_DOTTED_SEPARATOR))
                continue;
            if (separator->Bottom() < paragraph.Top()) {
                first = next;
            } else if (areBulletsOf(paragraph, *separator)) {
                // Without this step the next paragraph would start its walk from a deleted node.
                if (first == separator)
                    first = next;
                joinBullets(paragraph, *separator);
            }
        }
    }
}

bool CBulletExpert::areBulletsOf(const CImageObject& paragraph, const CImageObject& separator) const
{
    // An item may run over several lines, so there may be fewer marks than lines but not more.
    // Since there is at least one mark, isSepsOnLines can count on a first line and a mean that
    // exists.
    return separator.OverlapsHorizontally(paragraph.Rect(), params.MaxBulletGap)
        && separator.Left() < paragraph.CenterX() && separator.HasChildren()
        && separator.Children.Size() <= paragraph.Children.Size()
        && isSepsOnLines(separator.Children, paragraph.Children);
}

// All the marks lie about as far from the middles of their lines.
bool CBulletExpert::isSepsOnLines(const CImageObjectList& marks, const CImageObjectList& lines) const
{
    CArray<int> offsets;
    const CImageObject* line = lines.First();
    for (const CImageObject& mark : marks) {
        const auto offsetFrom = [&](const CImageObject* other) { return std::abs(other->CenterY() - mark.CenterY()); };
        int offset = offsetFrom(line);
        // The line only moves down, so the marks must come in order too. With line centres at 100,
        // 140 and 180, a mark at 142 gives 42, then 2, and stops before 38. A line too far to the
        // side is passed without changing the offset.
        while (line->Next() != nullptr && offsetFrom(line->Next()) <= offset) {
            line = line->Next();
            if (Distance(mark, *line, AX_Horizontal) < line->Height())
                offset = offsetFrom(line);
        }
        offsets.push_back(offset);
    }
    const int mean = Paginax::MeanOf(offsets).Trunc();
    // A steady offset passes even when it is large. Offsets of 2, 2, 2 and 14 have a mean of 5; at
    // a resolution of 300 the spread must stay under 6, so the last, 9 away, refuses the whole
    // column.
    return std::ranges::all_of(offsets, [&](int offset) { return std::abs(offset - mean) < params.MaxOffsetSpread; });
}

} // namespace Pgx7
