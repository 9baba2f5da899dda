#include "elements/division/structure/DivisionWords.h"

#include "elements/division/structure/TextDivisionWords.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// The kernel height is measured on likely text that is hardly a mark and is wider than so many of its kernels.
constexpr CQuality maxMeasuredPunctuationQuality{ 204 };
constexpr int maxUnmeasuredWordWidth = 4;
// Smaller text is noise. In pixels.
constexpr int minKernelHeight = 4;

constexpr CQuality minRuleQuality{ 204 };
// A rule that touches a word and sticks out less than this underlines or strikes it. In kernel heights.
constexpr int minRuleOverhang = 2;
// A rule nearer than this to the region's top or bottom may be the frame of the columns. In kernel heights.
constexpr int edgeZoneHeight = 6;

// Likely text is sure from this quality on, or when it is taller than so many of its widths; the lesser aspect is
// enough for a word with nearly the main kernel height.
constexpr CQuality minSureTextQuality{ 819 };
constexpr int sureTextAspect = 5;
constexpr int sureMainTextAspect = 3;
constexpr rational minMainKernelShare{ 3, 4 };

using TOwnedWords = CPointerArray<const CDivisionWord>;

std::unique_ptr<CDivisionWord> createDivisionWord(
    const Image::IRegion& shape, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source)
{
    return shape.IsRectangular() ? CutRectByRegion(shape.Rect(), freeSpace, source)
                                 : CutRegionByRegion(shape, freeSpace, source);
}

// Page objects that do not reach into the free space make no word.
TOwnedWords createDivisionWordsByObjects(
    const auto& pageObjects, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source)
{
    TOwnedWords words;
    for (const CPageObject* object : pageObjects) {
        PollAnalysisCancellation();
        if (HasObjectRegionIntersection(object, &freeSpace))
            words.push_back(createDivisionWord(*object->GetRegion(), freeSpace, source));
    }
    return words;
}

TOwnedWords createDivisionWordsByUndivisibleRegions(
    std::span<const CPtr<const Image::IRegion>> regions, const Image::IRegion& freeSpace)
{
    TOwnedWords words;
    for (const auto& region : regions) {
        if (freeSpace.HasIntersection(region))
            words.push_back(createDivisionWord(*region, freeSpace, CDivisionWord::WS_Object));
    }
    return words;
}

CArray<const CWordFragment*> getXRasterPictures(const IExtractedObjects& objects, const Image::IRegion& freeSpace)
{
    return Filtered(objects.WordFragments().GetRectObjects(freeSpace.Rect()), &CWordFragment::IsXRasterImage);
}

TOwnedWords createDivisionWordsByXRasterPictures(const IExtractedObjects& objects, const Image::IRegion& freeSpace)
{
    return createDivisionWordsByObjects(getXRasterPictures(objects, freeSpace), freeSpace, CDivisionWord::WS_Object);
}

TOwnedWords createDivisionWordsByInvertedZones(const IExtractedObjects& objects, const Image::IRegion& freeSpace)
{
    return createDivisionWordsByObjects(
        objects.InvertedZones().GetRectObjects(freeSpace.Rect()), freeSpace, CDivisionWord::WS_InvertedZone);
}

void correctRegionByWords(const TOwnedWords& words, Image::IRegion& freeSpace)
{
    if (!words.empty())
        freeSpace.Subtract(ImageWrapper::UniteRegions(words, &CDivisionWord::GetRegion));
}

CArray<const CWordFragment*> getWordFragments(const IExtractedObjects& objects, const Image::IRegion& freeSpace)
{
    return Filtered(objects.WordFragments().GetRectObjects(freeSpace.Rect()), [&](const CWordFragment* word) {
        return !word->IsInverted() && !word->IsXRasterImage() && HasObjectRegionIntersection(word, &freeSpace);
    });
}

std::optional<int> calcKernelHeight(const TOwnedWords& words)
{
    const TDivisionWords lines = Filtered(PointersOf(words), [](const CDivisionWord* word) {
        return word->TextQuality() >= CDivisionWord::LikelyQuality
            && word->PunctuationQuality() <= maxMeasuredPunctuationQuality
            && word->Width() > maxUnmeasuredWordWidth * word->KernelHeight();
    });
    return MedianOf(lines, &CDivisionWord::KernelHeight);
}

bool hasSureTextWordInside(const IExtractedObjects& objects, int kernelHeight, const CSRect& band)
{
    return std::ranges::any_of(objects.WordFragments().GetRectObjects(band), [&](const CWordFragment* word) {
        if (!band.Contains(word->Rect()) || word->TextQuality() < CDivisionWord::LikelyQuality)
            return false;
        return word->TextQuality() >= minSureTextQuality || word->Height() > sureTextAspect * word->Width()
            || (word->Height() > sureMainTextAspect * word->Width()
                && word->GetKernelHeight() >= minMainKernelShare * kernelHeight);
    });
}

bool belongsToWord(const CSRect& rule, const CRectangularObjectsMap<const CDivisionWord>& words, int kernelHeight)
{
    return std::ranges::any_of(words.GetRectObjects(rule), [&](const CDivisionWord* word) {
        const int overhang = std::max(word->Left() - rule.left, rule.right - word->Right());
        return overhang < minRuleOverhang * kernelHeight && HasObjectRectIntersection(word, rule);
    });
}

// Near the top or the bottom, with no text beyond it.
bool isEdgeRule(const IExtractedObjects& objects, const CSRect& rule, const CSRect& bounds, int kernelHeight)
{
    return std::ranges::any_of(std::array{ SD_Top, SD_Bottom }, [&](TSide side) {
        const int distance = Inset(bounds, side, rule);
        return distance < edgeZoneHeight * kernelHeight
            && !hasSureTextWordInside(objects, kernelHeight, rule.OuterStrip(side, distance));
    });
}

// Sets the edge rules aside.
TOwnedWords createDivisionWordsByHorzSeparators(
    const IExtractedObjects& objects, const Image::IRegion& freeSpace, CDivisionWords& obstacles)
{
    const CRectangularObjectsMap<const CDivisionWord> words(obstacles.Words);
    const CSRect bounds = freeSpace.Rect();
    CArray<const CPageSeparator*> innerRules;
    for (const CSeparatorVariant& rule :
        FillHorzSeparatorVariants(&objects, bounds, { .black = true, .dotted = true, .gradient = true })) {
        VEXO_ASSUME(!rule.IsVertical());
        PollAnalysisCancellation();
        if (rule.GetQuality() < minRuleQuality || !freeSpace.HasIntersection(rule.GetRect())
            || belongsToWord(rule.GetRect(), words, obstacles.KernelHeight))
            continue;
        if (isEdgeRule(objects, rule.GetRect(), bounds, obstacles.KernelHeight))
            obstacles.HorzSeparators.push_back(rule);
        else
            innerRules.push_back(rule.GetAnySeparator());
    }
    return createDivisionWordsByObjects(innerRules, freeSpace, CDivisionWord::WS_Separator);
}

} // namespace

std::optional<CDivisionWords> CreateDivisionWords(const IExtractedObjects& objects,
    const IObjectsExtractionParams& params, const Image::IRegion& region,
    std::span<const CPtr<const Image::IRegion>> undivisibleRegions)
{
    CDivisionWords obstacles;
    const auto freeSpace = region.Copy();
    const auto add = [&](TOwnedWords words) { std::ranges::move(words, std::back_inserter(obstacles.Words)); };
    const auto addSolid = [&](TOwnedWords words) {
        correctRegionByWords(words, *freeSpace);
        add(std::move(words));
    };
    addSolid(createDivisionWordsByUndivisibleRegions(undivisibleRegions, *freeSpace));
    addSolid(createDivisionWordsByXRasterPictures(objects, *freeSpace));
    addSolid(createDivisionWordsByInvertedZones(objects, *freeSpace));

    auto text = CreateDivisionWordsByWordObjects(
        objects, params, region.Rect(), *freeSpace, getWordFragments(objects, *freeSpace));
    if (!text)
        return std::nullopt;
    add(std::move(text->Words));
    obstacles.PunctuationFragments = std::move(text->PunctuationFragments);

    obstacles.KernelHeight = calcKernelHeight(obstacles.Words).value_or(-1);
    if (obstacles.KernelHeight < minKernelHeight)
        return std::nullopt;
    add(createDivisionWordsByHorzSeparators(objects, *freeSpace, obstacles));
    return obstacles;
}

std::unique_ptr<CDivisionWord> CutRegionByRegion(
    const Image::IRegion& shape, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source)
{
    const auto cut = shape.Intersected(&freeSpace);
    VEXO_ASSUME(!cut->IsEmpty());
    return std::make_unique<CDivisionWord>(cut.Ptr(), source);
}

std::unique_ptr<CDivisionWord> CutRectByRegion(
    const CSRect& rect, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source)
{
    const CSRect clipped = rect & freeSpace.Rect();
    VEXO_ASSUME(!clipped.IsEmpty());
    if (freeSpace.Contains(CRect(clipped)))
        return std::make_unique<CDivisionWord>(clipped, source);
    return CutRegionByRegion(*ImageWrapper::CreateRegion(clipped), freeSpace, source);
}

} // namespace Paginax
