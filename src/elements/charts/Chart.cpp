#include "elements/charts/Chart.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// A chart takes in its waiting texts once they are this share of the texts it holds, and at least so many: the map
// that finds them stays small beside the texts, and each text is moved a few times at most while a chart grows.
constexpr int waitingTextsShare = 8;
constexpr int minWaitingTexts = 64;

bool areDifferentAxes(const CBlackSeparator* first, const CBlackSeparator* second)
{
    return first != nullptr && second != nullptr && first != second;
}

void takeAxis(const CBlackSeparator*& own, const CBlackSeparator*& other)
{
    VEXO_ASSUME(!areDifferentAxes(own, other));
    if (own == nullptr)
        own = std::exchange(other, nullptr);
}

} // namespace

template<class T>
bool CChart::addGraphicsObject(CChartObjects<T>& objects, const T* object)
{
    if (!objects.Add(object))
        return false;
    Cover(object->Rect());
    return true;
}

bool CChart::AddGraphicsObject(const CWordFragment* word)
{
    return addGraphicsObject(wordFragments, word);
}

bool CChart::AddGraphicsObject(const CDottedSeparator* separator)
{
    return addGraphicsObject(dottedSeparators, separator);
}

bool CChart::AddGraphicsObject(const CBlackSeparator* separator)
{
    return addGraphicsObject(blackSeparators, separator);
}

bool CChart::AddTextLine(const CLineFragment* line)
{
    VEXO_ASSUME(!isPostbuilded);
    if (heldTextOf(line->Rect()) != nullptr)
        return false;

    auto block = std::make_unique<CAdditionalTextBlock>(line->Rect(), line->IsInverted(), line->IsVertical());
    block->AddLineFragment(line);
    holdNewText(std::move(block));
    Cover(line->Rect());
    textsInsideHeight = -1;
    return true;
}

std::unique_ptr<CAdditionalTextBlock>* CChart::heldTextOf(const CSRect& rect)
{
    const auto place = std::lower_bound(textRects.begin(), textRects.end(), rect, CTextsOrder());
    if (place != textRects.end() && *place == rect)
        return &texts[place - textRects.begin()];
    const auto newPlace = newTextPlaces.find(rect);
    return newPlace != newTextPlaces.end() ? &newTexts[newPlace->second] : nullptr;
}

// Of two texts with one rectangle the later stays, in the place of the earlier.
void CChart::holdText(std::unique_ptr<CAdditionalTextBlock> text)
{
    if (std::unique_ptr<CAdditionalTextBlock>* held = heldTextOf(text->Rect())) {
        *held = std::move(text);
        return;
    }
    holdNewText(std::move(text));
}

// The text's rectangle is one that no held text has.
void CChart::holdNewText(std::unique_ptr<CAdditionalTextBlock> text)
{
    newTextPlaces.emplace(text->Rect(), SizeOf(newTexts));
    newTexts.push_back(std::move(text));
    if (SizeOf(newTexts) >= std::max(minWaitingTexts, SizeOf(texts) / waitingTextsShare))
        takeNewTexts();
}

// The new texts, no two with one rectangle, come in the order of their additions; the texts are ordered, so the
// result is what inserting each line in its place, and sorting the texts again at every absorption, gave.
// Both are compared by their rectangles alone, which are at hand without reading the blocks.
void CChart::takeNewTexts() const
{
    if (newTexts.empty())
        return;
    CArray<std::pair<CSRect, int>> arrivals;
    arrivals.reserve(newTexts.size());
    for (int index = 0; index < SizeOf(newTexts); ++index)
        arrivals.emplace_back(newTexts[index]->Rect(), index);
    StableSort(arrivals, CTextsOrder(), &std::pair<CSRect, int>::first);

    CTexts merged;
    CArray<CSRect> mergedRects;
    merged.reserve(texts.size() + newTexts.size());
    mergedRects.reserve(merged.capacity());
    int held = 0;
    const auto takeHeld = [&] {
        merged.push_back(std::move(texts[held]));
        mergedRects.push_back(textRects[held++]);
    };
    // Of a held text and a new one in the same place, the held one comes first.
    for (const auto& [rect, index] : arrivals) {
        while (held < SizeOf(texts) && !CTextsOrder()(rect, textRects[held]))
            takeHeld();
        merged.push_back(std::move(newTexts[index]));
        mergedRects.push_back(rect);
    }
    while (held < SizeOf(texts))
        takeHeld();
    texts = std::move(merged);
    textRects = std::move(mergedRects);
    newTexts.clear();
    newTextPlaces.clear();
}

bool CChart::AddTextLineByFragment(const CWordFragment* word)
{
    const auto line = MakeObject<CLineFragment>();
    line->SetRect(word->Rect());
    line->SetInverted(word->IsInverted());
    line->SetVertical(word->IsVertical());
    line->AddWordFragment(word);
    return AddTextLine(line);
}

void CChart::AbsorbChart(CChart& other)
{
    VEXO_ASSUME(!isPostbuilded && &other != this && GetChartType() == other.GetChartType());
    Cover(other.Rect());
    chartQuality = other.chartQuality = UndefinedQuality;

    wordFragments.TakeFrom(other.wordFragments);
    dottedSeparators.TakeFrom(other.dottedSeparators);
    blackSeparators.TakeFrom(other.blackSeparators);

    // A post-built chart's texts are in no order and may repeat a rectangle: the later of them stays.
    for (CTexts* taken : { &other.texts, &other.newTexts }) {
        for (auto& text : *taken)
            holdText(std::move(text));
        taken->clear();
    }
    other.textRects.clear();
    other.newTextPlaces.clear();
    textsInsideHeight = other.textsInsideHeight = -1;

    DoAbsorbInternalObjects(&other);
}

void CChart::SetPostbuildedTexts(CTexts& blocks)
{
    VEXO_ASSUME(!isPostbuilded);
    takeNewTexts();
    texts = std::exchange(blocks, {});
    textRects.clear();
    isPostbuilded = true;
    textsInsideHeight = -1;
}

void CChart::DoPostBuildOperations()
{
    VEXO_ASSUME(isPostbuilded);
    wordFragments.RemoveIf([&](const CWordFragment* word) {
        return std::ranges::any_of(texts, [&](const auto& text) { return IsObject1InsideObject2(*word, *text); });
    });
}

int CChart::GetTextsInsideHeight() const
{
    if (textsInsideHeight == -1)
        textsInsideHeight = calcLineHeightByTextsInside();
    return textsInsideHeight;
}

int CChart::calcLineHeightByTextsInside() const
{
    const auto lengthOf = [](const auto& text) { return text->Rect().Length(text->Axis()); };
    return WeightedMedianOf(GetTexts(), &CAdditionalTextBlock::GetAverageLineHeight, lengthOf).value_or(-1);
}

void CChartWithAxes::SetHorizontalAxis(const CBlackSeparator* separator)
{
    VEXO_ASSUME(separator != nullptr && !separator->IsVertical());
    horizontalAxis = separator;
    Cover(separator->Rect());
}

void CChartWithAxes::SetVerticalAxis(const CBlackSeparator* separator)
{
    VEXO_ASSUME(separator != nullptr && separator->IsVertical());
    verticalAxis = separator;
    Cover(separator->Rect());
}

bool CChartWithAxes::IsAxisAtTop() const
{
    return horizontalAxis != nullptr && horizontalAxis->Top() < Rect().CenterY();
}

bool CChartWithAxes::HasOtherAxesThan(const CChartWithAxes& other) const
{
    return areDifferentAxes(horizontalAxis, other.horizontalAxis) || areDifferentAxes(verticalAxis, other.verticalAxis);
}

void CChartWithAxes::DoAbsorbInternalObjects(CChart* other)
{
    CChartWithAxes& absorbed = CheckCast<CChartWithAxes>(*other);
    takeAxis(verticalAxis, absorbed.verticalAxis);
    takeAxis(horizontalAxis, absorbed.horizontalAxis);
}

} // namespace Paginax

Vexo::CUnicodeString Vexo::UnicodeStr(Paginax::TChartType type)
{
    constexpr std::array names{ L"Graphic", L"Flowchart", L"BarChart" };
    return At(names, type);
}
