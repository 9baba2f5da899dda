/*
 * Gathers lines into paragraphs and keeps running means of the line height and of the distance
 * between lines. Single lines and fragments go in through append, which extends the rectangle, the
 * attributes and the statistics but leaves the means alone; countLine updates those, so a fragment
 * can join without counting as a line. LineCount is the weight of the mean height. The overloads
 * that take a plain pointer detach the object from its list and may first move the paragraph up to
 * its place.
 */
#include "models/pgx7/objects/ImageParagraph.h"

namespace Pgx7 {
namespace {

// Rounded; the plain mean when the weights add up to nothing.
int weightedMean(int first, int firstWeight, int second, int secondWeight)
{
    // A mean of 20 with weight 3 and a 25 with weight 1 give (60 + 25 + 2) / 4 = 21. Two
    // paragraphs of one line each have no interlines, so their weights add up to 0.
    const int weight = firstWeight + secondWeight;
    return weight == 0 ? (first + second + 1) / 2 : (first * firstWeight + second * secondWeight + weight / 2) / weight;
}

// Negative when the second lies higher.
int centreDistance(const CImageObject& upper, const CImageObject& lower)
{
    return (lower.Top() + lower.Bottom() - upper.Top() - upper.Bottom()) / 2;
}

} // namespace

CImageParagraph::CImageParagraph()
    : CDerivedFromImageObject(CSRect(), IOT_PARAGRAPH)
{
}

CImageParagraph::CImageParagraph(std::unique_ptr<CImageObject> first, std::unique_ptr<CImageObject> second)
    : CImageParagraph()
{
    VEXO_ASSUME(first != nullptr && second != nullptr);
    // Measured before the swap and the moves, after which the pointers are empty. The absolute
    // value allows for either order.
    MeanLineHeight = (first->Height() + second->Height()) / 2;
    MeanInterline = std::abs(centreDistance(*first, *second));
    LineCount = 2;
    if (first->Top() >= second->Top())
        std::swap(first, second);
    append(std::move(first));
    append(std::move(second));
}

CImageParagraph* CImageParagraph::CreateBefore(CImageObject* object)
{
    VEXO_ASSUME(object != nullptr && object->IsInList());
    return object->List()->InsertBefore(object, std::make_unique<CImageParagraph>());
}

CImageParagraph* CImageParagraph::CreateInPlace(CImageObject* first, CImageObject* second, int interline)
{
    VEXO_ASSUME(second != nullptr);
    CImageParagraph* paragraph = CreateBefore(first);
    // Set beforehand, so that AddFragment does not treat the first object as the opening line.
    paragraph->LineCount = 2;
    paragraph->MeanInterline = interline;
    paragraph->AddFragment(first->Detach());
    paragraph->AddFragment(second);
    paragraph->MeanLineHeight = (first->Height() + second->Height()) / 2;
    return paragraph;
}

void CImageParagraph::takePlaceIfLower(CImageObject& other)
{
    // The paragraph is about to reach up to the other's top, so it moves there to keep the list
    // top-down. This must happen while the other is still in its list and the paragraph still has
    // its old top.
    if (IsInList() && other.IsInList() && other.Top() < Top())
        other.List()->InsertBefore(&other, Detach());
}

void CImageParagraph::append(std::unique_ptr<CImageObject> line)
{
    SetRect(Rect() | line->Rect());
    Type |= line->Attributes();
    AddStatistics(*line);
    Children.AddLast(std::move(line));
}

void CImageParagraph::countLine(int height, int interline)
{
    MeanLineHeight = weightedMean(MeanLineHeight, LineCount, height, 1);
    // Lines have one interline fewer than their number. With 3 lines at an interline of 30, a new
    // one of 36 gives (60 + 36 + 1) / 3 = 32. The count goes up last, as both weights need the old
    // one.
    MeanInterline = weightedMean(MeanInterline, LineCount - 1, interline, 1);
    ++LineCount;
}

void CImageParagraph::AddFragment(std::unique_ptr<CImageObject> fragment)
{
    VEXO_ASSUME(fragment != nullptr && !fragment->HasAll(IOT_PARAGRAPH));
    if (LineCount == 0) {
        MeanLineHeight = fragment->Height();
        LineCount = 1;
    }
    append(std::move(fragment));
}

void CImageParagraph::AddFragment(CImageObject* fragment)
{
    VEXO_ASSUME(fragment != nullptr && fragment != this && !fragment->HasAll(IOT_PARAGRAPH));
    takePlaceIfLower(*fragment);
    AddFragment(fragment->Detach());
}

void CImageParagraph::AddLine(std::unique_ptr<CImageObject> line, int interline)
{
    AddFragment(std::move(line));
    // The pointer was moved from, so the line is read back from the end of the list.
    countLine(Children.Last()->Height(), interline);
}

void CImageParagraph::AddLine(CImageObject* line, int interline)
{
    AddFragment(line);
    countLine(line->Height(), interline);
}

void CImageParagraph::AddNextLine(std::unique_ptr<CImageObject> line)
{
    VEXO_ASSUME(line != nullptr && HasChildren());
    const int distance = centreDistance(*Children.Last(), *line);
    // A piece that lies beside the last child, or not below it, belongs to a line already counted
    // and leaves the means alone.
    if (distance > 0 && !line->SharesRowWith(*Children.Last()))
        countLine(line->Height(), distance);
    append(std::move(line));
}

void CImageParagraph::AddParagraph(std::unique_ptr<CImageParagraph> other)
{
    VEXO_ASSUME(other != nullptr && other->HasAll(IOT_PARAGRAPH));
    SetRect(Rect() | other->Rect());
    Type |= other->Attributes();
    for (const CImageObject& line : other->Children)
        AddStatistics(line);
    Children.Append(other->Children);
    if (LineCount < 1) {
        MeanLineHeight = other->MeanLineHeight;
        MeanInterline = other->MeanInterline;
    } else {
        // 3 lines of 20 and 2 of 25 give (60 + 50 + 2) / 5 = 22. The gap between the two
        // paragraphs is not measured.
        MeanLineHeight = weightedMean(MeanLineHeight, LineCount, other->MeanLineHeight, other->LineCount);
        MeanInterline = weightedMean(MeanInterline, LineCount - 1, other->MeanInterline, other->LineCount - 1);
    }
    LineCount += other->LineCount;
}

void CImageParagraph::AddParagraph(CImageParagraph* other)
{
    VEXO_ASSUME(other != nullptr);
    if (other == this)
        return;
    takePlaceIfLower(*other);
    // Detach returns a pointer to the base; the cast restores the class, and release hands over
    // the ownership.
    AddParagraph(std::unique_ptr<CImageParagraph>(static_cast<CImageParagraph*>(other->Detach().release())));
}

std::unique_ptr<CImageObject> CImageParagraph::MakeCopy(bool transpose) const
{
    // After a change of kind the object is copied as a plain one, without the line figures.
    if (!HasAny(IOT_PARAGRAPH))
        return CImageObject::MakeCopy(transpose);
    auto copy = std::make_unique<CImageParagraph>();
    copyContentTo(*copy, transpose);
    copy->MeanLineHeight = MeanLineHeight;
    copy->MeanInterline = MeanInterline;
    copy->LineCount = LineCount;
    return copy;
}

int LineHeightOf(const CImageObject* object)
{
    return object->HasAny(IOT_PARAGRAPH) ? CastTo<CImageParagraph>(object)->MeanLineHeight : object->Height();
}

int lineHeight(const CImageObject* first, const CImageObject* second)
{
    const int firstHeight = LineHeightOf(first);
    const int secondHeight = LineHeightOf(second);
    const bool isFirstLine = first->HasAny(IOT_PARAGRAPH | IOT_LINE);
    const bool isSecondLine = second->HasAny(IOT_PARAGRAPH | IOT_LINE);
    const bool areComparable = !first->HasAny(IOT_SEPARATOR) && !second->HasAny(IOT_SEPARATOR)
        && first->HasComparableStrokes(*second)
        && first->HasAny(IOT_TEXT_IN_PICTURE) == second->HasAny(IOT_TEXT_IN_PICTURE);
    // The smaller height is the cautious choice for unlike objects or two mere pieces. A piece
    // beside a line takes the line's height, since a word without tall letters is lower than its
    // line: 12 beside a line of 20 gives 20.
    if (!areComparable || (!isFirstLine && !isSecondLine))
        return std::min(firstHeight, secondHeight);
    if (isFirstLine && isSecondLine)
        return std::max(firstHeight, secondHeight);
    return isFirstLine ? firstHeight : secondHeight;
}

} // namespace Pgx7
