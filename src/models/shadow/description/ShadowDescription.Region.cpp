// The region outside a shadow.
#include "models/shadow/description/ShadowDescription.h"

#include "found/FoundBlock.h"
#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/regions/RegionFormer.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// An object that lies in the shadow to a degree between these bounds is neither sought nor avoided.
constexpr CQuality minShadowObjectQuality{ 768 };
// A word scoring from this limit up to minShadowObjectQuality goes into neither list. The limit
// for separators is higher, so a separator of quality 300 counts as the page's own while a word of
// 300 is left out.
constexpr CQuality nonShadowWordQualityLimit{ 256 };
constexpr CQuality nonShadowSeparatorQualityLimit{ 512 };

// The dark ground of white text is a large picture that is mostly inverted zones.
constexpr int minSubstrateSizeInPuncts = 20;
constexpr rational minSubstrateZonesShare(2, 5);

// Smaller inverted fragments are specks and do not speak for their zone. In line heights.
constexpr rational minInvertedTextSize(2, 3);

using CWords = CArray<const CWordFragment*>;
using CObjects = CArray<const CPageObject*>;

// The two lists need not cover everything that was sorted: an object in doubt is in neither of
// them.
template<class List>
struct CSplit {
    List Shadow;
    List NonShadow;
};

// Only the second object's irregular shape is consulted here, so the order of the arguments
// matters. Without such a shape its rectangle stands for it.
bool meet(const CPageObject& first, const CPageObject& second)
{
    return second.HasIrregularShape() ? HasObjectRegionIntersection(first, second.Shape(), second.Rect())
                                      : HasObjectRectIntersection(first, second.Rect());
}

// A fragment with any text or punctuation quality above the worst is taken as text, however large
// or inverted it is. The size test goes by the smaller side, so long thin fragments fail it.
bool isInverseSubstrate(const CWordFragment& word, const CInvertedZones& zones, int resolution)
{
    if (word.TextQuality() > WorstQuality || word.PunctuationQuality() > WorstQuality
        || word.Rect().MinDimension() < FromPunctsToPixels(minSubstrateSizeInPuncts, resolution))
        return false;
    // A zone that meets the word counts with its whole area, even where it juts out, and
    // overlapping zones are counted more than once.
    const int64_t zonesArea = SumOf(zones.GetRectObjects(word.Rect()),
        [&](const CInvertedZone* zone) { return meet(*zone, word) ? GetObjectArea(zone) : 0; });
    // For a picture of 1000 pixels the zones must total more than 400; exactly 400 is not enough.
    return zonesArea > minSubstrateZonesShare.TruncOf(GetObjectArea(word));
}

// The longer side of the word is measured, so a narrow but tall piece can pass. A minSize of 0
// lets words of every size speak.
bool hasIntersectionWithInverted(const CPageObject& ground, const CWords& words, int minSize)
{
    return std::ranges::any_of(words, [&](const CWordFragment* word) {
        return word->IsInverted() && word->Rect().MaxDimension() >= minSize && meet(*word, ground);
    });
}

// A dark ground goes with the white text on it, the page's own text being asked first.
template<class Ground, class List>
void classifyGround(const Ground* ground, const CSplit<CWords>& words, int minWordSize, CSplit<List>& split)
{
    // A ground that meets inverted words of both lists goes to the page, and one that meets none
    // is added to neither list.
    if (hasIntersectionWithInverted(*ground, words.NonShadow, minWordSize))
        split.NonShadow.push_back(ground);
    else if (hasIntersectionWithInverted(*ground, words.Shadow, minWordSize))
        split.Shadow.push_back(ground);
}

// The lists may differ in type: pointers to words are appended to lists of page objects as well as
// to lists of words.
template<class From, class To>
void appendSplit(const CSplit<From>& from, CSplit<To>& to)
{
    AppendArray(from.Shadow, to.Shadow);
    AppendArray(from.NonShadow, to.NonShadow);
}

// Sorts the objects of a page into those of the shadow and those of the page itself.
class CObjectsSplitter {
public:
    CObjectsSplitter(const CShadowDescription& description, TShadowType type, const IExtractedObjects& objects)
        : description(description)
        , type(type)
        , objects(objects)
    {
    }

    CSplit<CObjects> Split(int lineHeight, bool isHieroglyphic) const;

private:
    // Both references are borrowed, so the description and the objects must outlive the splitter.
    const CShadowDescription& description;
    const TShadowType type;
    const IExtractedObjects& objects;

    CSplit<CWords> splitWordFragments(const CWordFragments& words) const;

    template<class Separators>
    void splitSeparators(const Separators& separators, CSplit<CObjects>& split) const
    {
        for (const CPageSeparator* separator : separators)
            classify(separator, nonShadowSeparatorQualityLimit, split);
    }

    template<class Object, class List>
    void classify(const Object* object, CQuality nonShadowLimit, CSplit<List>& split) const
    {
        // An object without a property comes back with BestQuality and so lands in the shadow
        // list.
        const CQuality quality = description.CalculateShadowQuality(object, IrregularShapeOf(object), type);
        if (quality >= minShadowObjectQuality)
            split.Shadow.push_back(object);
        else if (quality < nonShadowLimit)
            split.NonShadow.push_back(object);
    }
};

// Words come first, because the inverted zones are judged by the words lying on them. Separators
// are rated on their own, and their order does not affect the result.
CSplit<CObjects> CObjectsSplitter::Split(int lineHeight, bool isHieroglyphic) const
{
    CSplit<CWords> words = splitWordFragments(objects.WordFragments());
    if (isHieroglyphic)
        appendSplit(splitWordFragments(objects.VerticalWordFragments()), words);

    CSplit<CObjects> split;
    appendSplit(words, split);
    splitSeparators(objects.HorzBlackSeparators(), split);
    splitSeparators(objects.VertBlackSeparators(), split);
    splitSeparators(objects.HorzDottedSeparators(), split);
    splitSeparators(objects.VertDottedSeparators(), split);
    // With a line height of 30, an inverted word must be at least 20 pixels along its longer side
    // to decide where its zone belongs.
    for (const CInvertedZone* zone : objects.InvertedZones())
        classifyGround(zone, words, minInvertedTextSize.RoundedOf(lineHeight), split);
    return split;
}

// Works in two passes. Ordinary words are rated by their position and marks at once, while the
// dark grounds wait until all the words that may lie on them have been sorted.
CSplit<CWords> CObjectsSplitter::splitWordFragments(const CWordFragments& words) const
{
    CSplit<CWords> split;
    CWords substrates;
    for (const CWordFragment* word : words) {
        if (word->IsVertical())
            continue;
        if (isInverseSubstrate(*word, objects.InvertedZones(), objects.Resolution()))
            substrates.push_back(word);
        else
            classify(word, nonShadowWordQualityLimit, split);
    }

    // The grounds are gathered apart and joined at the end, so that one ground never serves as
    // evidence for another. The size limit is 0 here: even small inverted words decide.
    CSplit<CWords> substratesSplit;
    for (const CWordFragment* substrate : substrates)
        classifyGround(substrate, split, 0, substratesSplit);
    appendSplit(substratesSplit, split);
    return split;
}

// Whether the shadow reaches the border line from without, or the page crosses it from within.
bool hasBoundsPassingObject(const CSRect& borderLine, const CSRect& strip, const CSplit<CObjects>& split)
{
    // The two tests are not alike: shadow objects are checked against the line just inside the
    // rectangle, the page's own objects against the whole band outside it.
    VEXO_ASSUME(!borderLine.IsEmpty() && !strip.IsEmpty());
    const auto anyMeets = [](const CObjects& objects, const CSRect& rect) {
        return std::ranges::any_of(
            objects, [&](const CPageObject* object) { return HasObjectRectIntersection(object, rect); });
    };
    return anyMeets(split.Shadow, borderLine) || anyMeets(split.NonShadow, strip);
}

// Adds the whole of every object that overlaps the rectangle.
void addRegions(const CObjects& objects, const CSRect& rect, CRegionFormer::TRegions& regions)
{
    // The object's region is not clipped to the rectangle, so the border can later be led around
    // all of it.
    for (const CPageObject* object : objects) {
        if (object->Overlaps(rect))
            regions.push_back(object->GetRegion());
    }
}

} // namespace

// Looks at each side of the type's rectangle for objects that cross it, collects regions to keep
// and regions to keep out of, and lets the region former draw the outline between them.
CPtr<const Image::IRegion> CShadowDescription::CreateShadowRegion(const Image::IRegion* region,
    const IExtractedObjects* objects, int lineHeight, const IObjectsExtractionParams* params, TShadowType type) const
{
    const CSplit<CObjects> split = CObjectsSplitter(*this, type, *objects).Split(lineHeight, params->IsCjk());
    const CSRect& unshaded = GetNonShadowRect(type);

    CRegionFormer::TRegions toAvoid;
    bool isBorderPassed = false;
    for (const TSide side : AllSides) {
        // The strip is only as long as the rectangle's own side, so the corners of the page belong
        // to no strip. It is empty where the rectangle already reaches the region's edge, and that
        // side then needs no decision.
        const CSRect strip = BandBetween(unshaded, side, region->Rect());
        if (strip.IsEmpty())
            continue;
        // On a crossed side only the shadow objects are avoided, which leaves room to move the
        // border. On a side that nothing crosses the whole strip is closed.
        if (hasBoundsPassingObject(unshaded.InnerStrip(side, 1), strip, split)) {
            addRegions(split.Shadow, strip, toAvoid);
            isBorderPassed = true;
        } else {
            toAvoid.push_back(ImageWrapper::CreateRegion(strip));
        }
    }

    CRegionFormer::TRegions toInclude;
    // One crossed side is enough to switch the whole page from the plain rectangle to the objects
    // overlapping it. Otherwise shadow objects reaching into the rectangle would be both included
    // and avoided.
    if (isBorderPassed)
        addRegions(split.NonShadow, unshaded, toInclude);
    else
        toInclude.push_back(ImageWrapper::CreateRegion(unshaded));

    const int resolution = objects->Resolution();
    const int margin = FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), resolution);
    // The region former lives only for this statement, and the caller gets a copy of what it
    // formed.
    return CRegionFormer(region, resolution, lineHeight, toInclude, toAvoid).FormRegion(margin, false, false)->Copy();
}

} // namespace Paginax
