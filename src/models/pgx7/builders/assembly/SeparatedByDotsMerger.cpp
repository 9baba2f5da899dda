#include "models/pgx7/builders/assembly/SeparatedByDotsMerger.h"

#include "models/pgx7/builders/assembly/NeighbouringObjectsMerger.h"
#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/fuzzy/Qualities.h"

namespace Pgx7 {
namespace {

using CLineCursor = CNodes::const_iterator;

// Shares of the taller line that two lines have in common: in one row, and in rows that are not clearly different.
constexpr rational sameRowShare{ 2, 3 };
constexpr rational doubtfulRowShare{ 1, 4 };
constexpr rational maxLineHeightRatio{ 3, 2 };
constexpr int maxDotAspect = 3;

bool overlapsBy(const CDocumentObject& first, const CDocumentObject& second, rational share)
{
    return VerticalOverlap(first.Rect(), second.Rect()) >= share * std::max(first.Height(), second.Height());
}

CLineCursor nextRow(CLineCursor line, const CNodes& lines)
{
    return std::find_if(
        line + 1, lines.end(), [&](const CDocumentObject* other) { return !overlapsBy(**line, *other, sameRowShare); });
}

// Leaves the nearest text, and those that lie no further beyond it than it is wide.
void filterNeighbourings(const CDocumentObject& dots, CNodes& neighbours)
{
    std::erase_if(neighbours, [](const CDocumentObject* node) { return !IsTextOrContainer(*node); });
    const auto gapTo = [&](const CDocumentObject* node) { return Distance(*node, dots, AX_Horizontal); };
    if (const CDocumentObject* nearest = Paginax::LeastBy(neighbours, gapTo))
        std::erase_if(
            neighbours, [&](const CDocumentObject* node) { return gapTo(node) > gapTo(nearest) + nearest->Width(); });
}

// Every row of titles, from the first dot on, holds the next two dots.
bool checkLinesAndDotsMatching(const CNodes& lines, const CDocumentObject& dots)
{
    if (!dots.HasChildren())
        return false;
    auto line = std::ranges::find_if(
        lines, [&](const CDocumentObject* other) { return other->Bottom() >= dots.FirstChild()->Rect().CenterY(); });
    const auto isOnLine = [&](const CDocumentObject* dot) {
        return dot != nullptr && (*line)->Rect().VertInterval().Contains(dot->Rect().VertInterval());
    };
    for (const CDocumentObject* dot = dots.FirstChild(); dot != nullptr; dot = dot->Next()->Next()) {
        if (maxDotAspect * dot->Rect().MinDimension() <= dot->Rect().MaxDimension() || line == lines.end()
            || !isOnLine(dot) || !isOnLine(dot->Next()))
            return false;
        line = nextRow(line, lines);
    }
    return true;
}

// Every number stands on the row of a title, but for those above the first title.
bool checkLinesMatching(CDocumentObject& left, const CDocumentObject& dots, CDocumentObject& right)
{
    const CNodes titles = CNeighbouringObjectsMerger::GetLines(left);
    const CNodes numbers = CNeighbouringObjectsMerger::GetLines(right);
    auto title = titles.begin();
    auto number = numbers.begin();
    while (title != titles.end() && number != numbers.end()) {
        if (overlapsBy(**title, **number, sameRowShare)) {
            title = nextRow(title, titles);
            number = nextRow(number, numbers);
        } else if (overlapsBy(**title, **number, doubtfulRowShare)) { // NOLINT(bugprone-branch-clone)
            // A number only half on the row of a title fails on its own account, before the rows are compared.
            return false;
        } else if ((*title)->Rect().CenterY() < (*number)->Rect().CenterY()) {
            ++title;
        } else if (title == titles.begin()) {
            ++number;
        } else {
            return false;
        }
    }
    return number == numbers.end() && checkLinesAndDotsMatching(titles, dots);
}

bool checkMatching(CDocumentObject& left, const CDocumentObject& dots, CDocumentObject& right)
{
    return &left != &right && left.Bottom() >= right.Bottom() - right.LineHeight / 2
        && 2 * left.Height() >= right.Height() && left.Rect().VertInterval().Contains(dots.Rect().VertInterval())
        && 3 * left.Width() >= right.Width() && left.Width() <= 5 * right.Width()
        && Paginax::AreWithinRatio(left.LineHeight, right.LineHeight, maxLineHeightRatio)
        && Distance(left, right, AX_Horizontal) <= std::max(left.Width(), right.Width())
        && checkLinesMatching(left, dots, right);
}

} // namespace

void CSeparatedByDotsMerger::Merge(CDocumentObject* parent)
{
    for (CDocumentObject* child = parent->FirstChild(); child != nullptr;) {
        const bool isMerged = child->HasAll(IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR) && merge(*child);
        child = isMerged ? parent->FirstChild() : child->Next();
    }
}

bool CSeparatedByDotsMerger::merge(CDocumentObject& left, CDocumentObject& dots, CDocumentObject& right)
{
    // A lone line can take no other lines in.
    if (left.Kind == DOT_Line || !checkMatching(left, dots, right))
        return false;
    CNeighbouringObjectsMerger::DismantleObject(dots, left);
    CNeighbouringObjectsMerger::DismantleObject(right, left);
    return true;
}

bool CSeparatedByDotsMerger::merge(CDocumentObject& dots)
{
    CNodes left = NodesSeeing(dots, LD_East);
    CNodes right = NodesSeeing(dots, LD_West);
    filterNeighbourings(dots, left);
    filterNeighbourings(dots, right);
    return left.size() == 1 && right.size() == 1 && merge(*left.front(), dots, *right.front());
}

} // namespace Pgx7
