#include "elements/division/structure/TextDivisionWords.h"

#include "elements/division/graph/AdjacencyPenalties.h"
#include "elements/division/structure/DivisionWords.h"
#include "elements/lines/LineFragmentsSplitter.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Lines are built cautiously, so that they do not jump a gutter. In line heights, of which Arabic has taller ones.
constexpr rational maxWordGap{ 3, 2 };
constexpr rational maxArabicWordGap{ 1 };
constexpr rational maxWordShift{ 1 };
constexpr rational maxWordHeightRatio{ 2 };

// The line height is measured on likely text wider than so many of its heights. Less than the least is noise, in
// pixels.
constexpr int maxUnmeasuredLineAspect = 4;
constexpr int minLineHeight = 4;
// Below this share of the line height in both directions, a fragment is no obstacle.
constexpr rational minObstacleSize{ 1, 4 };

// Letters up to this share of their word's height are dots and commas, which say nothing of the kernel.
constexpr rational maxMarkHeight{ 1, 4 };
// Up to two thirds of the letters may rise above the kernel, and as many fall below it.
constexpr rational upperLineQuantile{ 2, 3 };
constexpr rational baseLineQuantile{ 1, 3 };
// A thinner share of the line is no credible kernel.
constexpr rational minKernelShare{ 1, 4 };

// Of anything that may be text, at least this share of the height must be left after cutting.
constexpr CQuality minPossibleTextQuality{ 205 };
constexpr rational minKeptHeightShare{ 1, 2 };
// With more shaped words the search for nested words costs too much.
constexpr int maxShapedWordCount = 100;

using TLines = CArray<CPtr<const CLineFragment>>;

TLines createLineFragments(const IExtractedObjects& objects, const IObjectsExtractionParams& params,
    const CSRect& regionRect, std::span<const CWordFragment* const> fragments)
{
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    building->maxLineHeight = -1;
    building->maxWordGap = params.IsArabic() ? maxArabicWordGap : maxWordGap;
    building->maxWordShift = maxWordShift;
    building->maxHeightRatio = maxWordHeightRatio;

    const auto separators = Mapped(FillVertSeparatorVariants(&objects, regionRect, TextPartingSeparatorKinds),
        [](const CSeparatorVariant& separator) -> const CRectangularArea* { return separator.GetAnySeparator(); });
    const auto built = service->CreateSession(params)->BuildLineFragments(fragments, separators, objects, *building);
    const TLines lines(built->begin(), built->end());
    TLines pieces;
    CLineFragmentsSplitter(lines, objects.Resolution()).Split(pieces);
    return pieces;
}

std::optional<int> calcLineHeight(const TLines& lines)
{
    const auto isMeasurable = [](const CLineFragment* line) {
        return line->GetTextQuality() >= CDivisionWord::LikelyQuality
            && line->Width() > maxUnmeasuredLineAspect * line->Height();
    };
    return MedianOf(Filtered(lines, isMeasurable), &CLineFragment::Height);
}

// Null for a line of several words.
const CWordFragment* onlyWordOf(const CLineFragment& line)
{
    return line.WordFragments().Size() == 1 ? line.WordFragments()[0].Ptr() : nullptr;
}

bool isShaped(const CLineFragment& line)
{
    const CWordFragment* word = onlyWordOf(line);
    return word != nullptr && word->HasIrregularShape();
}

CArray<CSRect> letterRectsOf(const CLineFragment& line)
{
    CArray<CSRect> rects;
    for (const CWordFragment* word : line.WordFragments()) {
        const CRasterObjectInfo* raster = word->RasterInfo();
        if (raster == nullptr || raster->Components().IsEmpty()) {
            rects.push_back(word->Rect());
            continue;
        }
        for (const CRasterComponent* letter : raster->Components()) {
            if (letter->Height() > maxMarkHeight * word->Height())
                rects.push_back(letter->Rect());
        }
    }
    return rects;
}

CSInterval estimateKernel(const CLineFragment& line)
{
    const CArray<CSRect> letters = letterRectsOf(line);
    const CSInterval kernel(QuantileOf(letters, upperLineQuantile, &CSRect::Top).value_or(line.Top()),
        QuantileOf(letters, baseLineQuantile, &CSRect::Bottom).value_or(line.Bottom()));
    return kernel.Length() >= minKernelShare * line.Height() ? kernel : line.Rect().VertInterval();
}

std::unique_ptr<CDivisionWord> cutLine(const CLineFragment& line, const Image::IRegion& freeSpace)
{
    if (isShaped(line)) {
        const auto shape = onlyWordOf(line)->Shape()->Copy();
        ImageWrapper::FillHorzSpaces(shape);
        if (!shape->IsRectangular())
            return CutRegionByRegion(*shape, freeSpace, CDivisionWord::WS_Text);
    }
    return CutRectByRegion(line.Rect(), freeSpace, CDivisionWord::WS_Text);
}

std::unique_ptr<CDivisionWord> createTextWord(
    const CLineFragment& line, const Image::IRegion& freeSpace, bool isHieroglyphic)
{
    auto word = cutLine(line, freeSpace);
    word->SetTextQuality(line.GetTextQuality());
    if (const CWordFragment* fragment = onlyWordOf(line))
        word->SetPunctuationQuality(fragment->PunctuationQuality());
    if (!isHieroglyphic) {
        const CSInterval kernel = estimateKernel(line);
        if (word->Rows().Contains(kernel))
            word->SetBaseAndUpperLines(kernel.end, kernel.start);
    }
    return word;
}

// What lies inside a shaped word, a drawing as a rule, is a part of it.
void removeNestedWords(CPointerArray<const CDivisionWord>& words, const CArray<int>& shapedIndexes)
{
    if (SizeOf(shapedIndexes) > maxShapedWordCount)
        return;
    for (auto& word : words) {
        PollAnalysisCancellation();
        const bool isNested = std::ranges::any_of(shapedIndexes, [&](int index) {
            const auto& outer = words[index];
            return outer != nullptr && outer != word && outer->Rect().Contains(word->Rect())
                && HasObjectRegionsIntersection(*word, *outer);
        });
        if (isNested)
            word.reset();
    }
    std::erase(words, nullptr);
}

CPointerArray<const CDivisionWord> createDivisionWordsByLineFragments(
    const TLines& lines, const Image::IRegion& freeSpace, bool isHieroglyphic)
{
    CPointerArray<const CDivisionWord> words;
    CArray<int> shapedIndexes;
    for (const auto& line : lines) {
        PollAnalysisCancellation();
        auto word = createTextWord(*line, freeSpace, isHieroglyphic);
        if (word->TextQuality() >= minPossibleTextQuality && word->Height() < minKeptHeightShare * line->Height())
            continue;
        if (isShaped(*line))
            shapedIndexes.push_back(SizeOf(words));
        words.push_back(std::move(word));
    }
    removeNestedWords(words, shapedIndexes);
    return words;
}

} // namespace

std::optional<CTextDivisionWords> CreateDivisionWordsByWordObjects(const IExtractedObjects& objects,
    const IObjectsExtractionParams& params, const CSRect& regionRect, const Image::IRegion& freeSpace,
    std::span<const CWordFragment* const> fragments)
{
    TLines lines = createLineFragments(objects, params, regionRect, fragments);
    const int lineHeight = calcLineHeight(lines).value_or(-1);
    if (lineHeight < minLineHeight)
        return std::nullopt;

    CTextDivisionWords text;
    const auto isSpeck = [&](const CLineFragment* line) {
        return line->Rect().MaxDimension() < minObstacleSize * lineHeight;
    };
    for (const auto& speck : ExtractIf(lines, isSpeck)) {
        const CWordFragment* mark = onlyWordOf(*speck);
        if (mark != nullptr && mark->PunctuationQuality() > CDivisionWord::LikelyQuality
            && freeSpace.Contains(CRect(speck->Rect())))
            text.PunctuationFragments.push_back(mark);
    }
    text.Words = createDivisionWordsByLineFragments(lines, freeSpace, params.IsCjk());
    return text;
}

} // namespace Paginax
