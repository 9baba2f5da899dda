/*
 * Reads a region in a single step as free text and pictures. Filtered words are built into lines
 * that respect the anchors: gutters, black separators and, later, pictures. Once the pictures are
 * found, the lines that touch them are taken apart, and their words outside the pictures are built
 * into lines again. The remaining and the rebuilt lines then go with the same anchors to the block
 * builder, whose blocks become the texts of the instance.
 */
#include "models/text_only/TextOnlyDocumentModelGenerator.h"

#include "elements/free_text/AdditionalTextBlockBuilder.h"
#include "elements/pictures/builder/PictureBuilder.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using CPictures = CTextOnlyDocumentModelInstance::CPictures;

constexpr CQuality maxSpeckPunctuationQuality{ 101 };
constexpr int minWordSizeInPuncts = 1;
constexpr int minWordSizeInPixels = 3;
constexpr CQuality minAnchorQuality{ 717 };
// A gutter that holds a word of this quality is none.
constexpr CQuality minBlockingWordQuality{ 512 };

constexpr rational maxWordGap{ 7, 4 };
constexpr rational maxHieroglyphGap{ 5, 2 };
constexpr rational maxHieroglyphShift{ 4, 5 };

// The picture's region decides, as it need not fill its rectangle; the overlap test before it is a
// quick way out.
bool hasIntersectionWithPictures(const CRectangularArea& area, const CPictures& pictures)
{
    return std::ranges::any_of(pictures, [&](const auto& picture) {
        return picture->Overlaps(area) && picture->GetStructure().Region->HasIntersection(area.Rect());
    });
}

// From the last to the first.
CArray<CPtr<const CLineFragment>> detachLinesThatShouldBeRebuild(
    const CPictures& pictures, CArray<CPtr<const CLineFragment>>& lines)
{
    // The lines are moved out of the list, so that the rebuilt ones can be added without doubling
    // them.
    auto detached = ExtractIf(lines, [&](const auto& line) { return hasIntersectionWithPictures(*line, pictures); });
    std::ranges::reverse(detached);
    return detached;
}

// Words that touch a picture are left out, so they appear in no line afterwards. The result holds
// plain pointers, so the detached lines have to outlive it.
CArray<const CWordFragment*> fillWordFragmentsToRebuild(
    const CPictures& pictures, const CArray<CPtr<const CLineFragment>>& detached)
{
    CArray<const CWordFragment*> words;
    for (const auto& line : detached) {
        for (const auto& word : line->WordFragments()) {
            if (!hasIntersectionWithPictures(*word, pictures))
                words.push_back(word);
        }
    }
    return words;
}

} // namespace

CPtr<CDocumentModelInstance> CTextOnlyDocumentModelGenerator::DoGenerate()
{
    const CWords words = calcFilteredWordFragments();
    CAnchors anchors = getAnchors(words);
    CLines lines;
    buildLineFragments(anchors, words, lines);

    CPictures pictures;
    if (!Context().Has(DMCA_DontExtractPictures)) {
        pictures = extractPictures(lines);
        // From here on the pictures are anchors as well, both for the second round of lines and
        // for the blocks. The anchors are plain pointers, so the pictures must stay alive until
        // the blocks are built.
        AppendArray(PointersOf(pictures), anchors);
        const CLines detached = detachLinesThatShouldBeRebuild(pictures, lines);
        // Adds to the lines that were not detached; those keep the form of the first round.
        buildLineFragments(anchors, fillWordFragmentsToRebuild(pictures, detached), lines);
    }
    Stop();
    return createInstance(lines, anchors, std::move(pictures));
}

// Such text gets no gutters as anchors, and its lines are not expected to have a regular pitch.
bool CTextOnlyDocumentModelGenerator::isSparseVerticalText() const
{
    return Context().Has(DMCA_CjkText) && Context().ExtractionParams().IsVerticalTextSparse();
}

CTextOnlyDocumentModelGenerator::CWords CTextOnlyDocumentModelGenerator::calcFilteredWordFragments() const
{
    // At a low resolution, where the size in puncts comes to less than 3 pixels, the limit of 3
    // pixels applies.
    const int minSize = std::max(FromPunctsToPixels(minWordSizeInPuncts, Context().Resolution()), minWordSizeInPixels);
    return Filtered(Context().ExtractedObjects().WordFragments().GetRectObjects(Context().GetRect()),
        [&](const CWordFragment* word) {
            // The lookup goes by rectangle, so the region itself is tested here. A small word
            // survives only if its punctuation quality is above 101, which keeps good full stops
            // and drops specks. The larger dimension counts, so a thin but long word stays.
            return IsObjectInsideRegion(word, Context().GetRegion(), Context().GetRect())
                && (word->PunctuationQuality() > maxSpeckPunctuationQuality || word->Rect().MaxDimension() >= minSize);
        });
}

CTextOnlyDocumentModelGenerator::CAnchors CTextOnlyDocumentModelGenerator::getAnchors(const CWords& words) const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    const Image::IRegion* region = Context().GetRegion();
    const auto holdsWord = [&](const CSRect& rect) {
        return std::ranges::any_of(words, [&](const CWordFragment* word) {
            // The better of the two qualities counts, so a clear punctuation mark blocks a gutter
            // just as a clear word does.
            return (word->Rect().IsEmpty() || rect.Contains(word->Rect()))
                && std::max(word->TextQuality(), word->PunctuationQuality()) >= minBlockingWordQuality;
        });
    };

    CAnchors anchors;
    // The white anchors are the gutters, the vertical white separators.
    if (!isSparseVerticalText()) {
        for (const CWhiteSeparator* gutter : objects.VertWhiteSeparators().GetRectObjects(Context().GetRect())) {
            // A gutter must be good enough, lie wholly within the region and hold no convincing
            // word. Otherwise it would split lines where there is text.
            if (gutter->Quality() >= minAnchorQuality && region->Contains(gutter->Rect()) && !holdsWord(gutter->Rect()))
                anchors.push_back(gutter);
        }
    }
    // Black separators are anchors in sparse vertical text too, and no word is looked for in them.
    for (const bool isVertical : { false, true }) {
        for (const CBlackSeparator* rule : objects.BlackSeparators(isVertical).GetRectObjects(Context().GetRect())) {
            if (rule->Quality() >= minAnchorQuality && IsObjectInsideRegion(rule, region, Context().GetRect()))
                anchors.push_back(rule);
        }
    }
    return anchors;
}

// Appends to the lines and leaves those already there alone, which lets it serve both rounds.
void CTextOnlyDocumentModelGenerator::buildLineFragments(
    const CAnchors& anchors, const CWords& words, CLines& lines) const
{
    const IObjectsExtractionParams& params = Context().ExtractionParams();
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    building->preferLongLines = true;
    // CJK text is allowed wider gaps, 5/2 against 7/4, and a limit of its own for the shift
    // between words.
    building->maxWordGap = params.IsCjk() ? maxHieroglyphGap : maxWordGap;
    if (params.IsCjk()) {
        building->maxWordShift = maxHieroglyphShift;
        building->expectRegularPitch = !isSparseVerticalText();
    }
    const auto built =
        service->CreateSession(params)->BuildLineFragments(words, anchors, Context().ExtractedObjects(), *building);
    // The lines are taken over as counted pointers, since the list that was built goes away with
    // this call.
    for (const CLineFragment* line : *built)
        lines.emplace_back(line);
}

CPictures CTextOnlyDocumentModelGenerator::extractPictures(const CLines& lines) const
{
    CPictures pictures;
    CPictureBuilder(Context().GetRegion(), &Context().ExtractedObjects(), lines).Build(pictures);
    return pictures;
}

// Takes the separators of the whole page, whatever their quality, whereas the anchors are limited
// to good ones in the region.
CArray<const CBlackSeparator*> CTextOnlyDocumentModelGenerator::fillBlackSeparators() const
{
    CArray<const CBlackSeparator*> separators;
    for (const bool isVertical : { true, false })
        std::ranges::copy(Context().ExtractedObjects().BlackSeparators(isVertical), std::back_inserter(separators));
    return separators;
}

CPtr<CDocumentModelInstance> CTextOnlyDocumentModelGenerator::createInstance(
    const CLines& lines, const CAnchors& anchors, CPictures pictures) const
{
    const auto linePointers = PointersOf(lines);
    const auto separators = fillBlackSeparators();
    // These arrays are kept in variables of their own so that they last until the builder has run.
    const auto pictureRegions = Mapped(pictures, [](const auto& picture) { return picture->GetStructure().Region; });
    CAdditionalTextBlockBuilder builder(linePointers, anchors, pictureRegions, false, Context().Resolution());
    builder.extractAllText = true;
    builder.hieroglyphicText = Context().ExtractionParams().IsCjk();
    builder.SetBlackSeparators(separators);
    CPointerArray<CAdditionalTextBlock> blocks;
    builder.Build(blocks);

    auto texts = Mapped(blocks, [](const auto& block) { return CUnconstrainedText::CreateObject(*block, false); });
    return MakeObject<CTextOnlyDocumentModelInstance>(*this, std::move(texts), std::move(pictures));
}

} // namespace Paginax
