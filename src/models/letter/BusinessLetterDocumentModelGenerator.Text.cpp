// The lines, paragraphs and columns of a given rectangle of the letter.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "elements/columns/TextColumnExtractor.h"
#include "elements/lines/LinesExtractor.h"
#include "elements/paragraphs/ParagraphsBuilder.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// A wider space shows that the line joins blocks standing side by side. In kernel heights.
constexpr CFuzzyThreshold maxSpaceWidth{ 4, 7 };
// Addresses and references are set more loosely than running text.
constexpr rational wordGapFactor{ 3, 2 };
// The recogniser's typical score for a word, from garbage to text.
constexpr CFuzzyThreshold recognitionScore{ -30, 10 };

// Combines the line's own quality with its widest space. At a kernel height of 10 the space rating
// falls from 40 to 70, so even a well-read line fails when a wide gap splits it.
bool isLineGood(const CLineDocumentModelObject* line)
{
    const CQuality spacing = maxSpaceWidth.Times(line->GetKernelHeight()).Below(line->GetMaxSpaceWidth());
    return line->GetQuality() * spacing >= CBusinessLetterDocumentModelGenerator::GoodLineQuality;
}

// Leaves the good lines in the array, and returns the bad ones.
CBusinessLetterDocumentModelGenerator::CLines separateLinesByQuality(
    CBusinessLetterDocumentModelGenerator::CLines& lines)
{
    return ExtractIf(lines, std::not_fn(isLineGood));
}

// Of the white separators just the vertical ones are included, as those part blocks side by side.
// The pointers refer to objects owned by the extraction.
CArray<const CRectangularArea*> allSeparators(const IExtractedObjects& objects)
{
    CArray<const CRectangularArea*> separators;
    const auto add = [&](const auto&... kinds) { (AppendArray(kinds, separators), ...); };
    add(objects.HorzBlackSeparators(), objects.VertBlackSeparators(), objects.HorzDottedSeparators(),
        objects.VertDottedSeparators(), objects.HorzGradientSeparators(), objects.VertGradientSeparators(),
        objects.VertWhiteSeparators());
    return separators;
}

} // namespace

// The rectangle is clipped to the letter's region. If nothing is left, the result is returned
// empty, without lines or words.
CLineExtractionResult CBusinessLetterDocumentModelGenerator::extractLines(const CSRect& rect) const
{
    CLineExtractionResult result;
    const auto region = localizationRegion()->Intersected(rect);
    if (!region->IsEmpty())
        CLinesExtractor(region, Context().GetPageObjects(), {}, false, hasCJKLanguage(), hasRTLLanguage())
            .Extract(result);
    return result;
}

// The words of the lines and drop caps that no paragraph takes join the left-overs.
CBusinessLetterDocumentModelGenerator::CParagraphs CBusinessLetterDocumentModelGenerator::buildParagraphs(
    CLineExtractionResult& lines) const
{
    CParagraphsBuilder::CParagraphs paragraphs;
    CParagraphsBuilder::CDropCaps removedDropCaps;
    // Works on the caller's lines and may change them, so whoever needs lines or left-over words
    // must read them after this call.
    CParagraphsBuilder(
        &extractedObjects(), &Context().ExtractionParams(), lines, Context().GetPageObjects()->IsPhotographed())
        .Build(paragraphs, removedDropCaps);
    // Has to follow the build, which is what fills the list of drop caps.
    for (const auto& dropCap : removedDropCaps)
        AppendArray(dropCap->GetWordFragments(), lines.WordFragments);
    return { paragraphs.begin(), paragraphs.end() };
}

// Nothing when the zone has no good lines.
std::optional<CBusinessLetterDocumentModelGenerator::CZoneText>
CBusinessLetterDocumentModelGenerator::extractLinesAndBuildParagraphs(const CSRect& zone) const
{
    CLineExtractionResult lines = extractLines(zone);
    CZoneText text;
    // The bad lines are taken out before the paragraphs are built, so that a line joining two
    // blocks cannot end up in one.
    text.BadLines = separateLinesByQuality(lines.Lines);
    if (lines.Lines.empty())
        return std::nullopt;

    text.Paragraphs = buildParagraphs(lines);
    // Moved out after the build, which needs them in place and may have taken some away; hence the
    // second check for emptiness.
    text.GoodLines = std::move(lines.Lines);
    if (text.GoodLines.empty())
        return std::nullopt;
    return text;
}

// Null when the rectangle holds no column.
CPtr<const CTextColumnDocumentModelObject> CBusinessLetterDocumentModelGenerator::createTextBlockModelObject(
    const CSRect& rect) const
{
    const auto region = localizationRegion()->Intersected(rect);
    // A rectangle outside the letter's region ends here, before an extractor is set up for an
    // empty region.
    if (region->IsEmpty())
        return nullptr;

    const CDocumentModelContext& task = Context();
    CTextColumnExtractor extractor(region, task.GetPageObjects(), task.GetRecognizedObjects(),
        task.GetTableAnalysisParams(), hasCJKLanguage(), hasRTLLanguage());
    // The task's flags forbid tables and pictures, so they are negated; the one for aggressive
    // extraction is passed on as it is.
    extractor.SetExtractTables(!task.Has(DMCA_DontExtractTables));
    extractor.SetExtractPictures(!task.Has(DMCA_DontExtractPictures));
    extractor.SetAggressiveTableExtraction(task.Has(DMCA_AggressiveTableExtraction));

    CTextColumnExtractor::CIncuts incuts;
    const auto column = extractor.Extract(*task.GetRxycPage(), {}, {}, incuts);
    // Incuts have no place in the result, so a column that came with some would lose them
    // unnoticed. Without a column they do not matter.
    VEXO_ASSUME(column == nullptr || incuts.empty());
    return column;
}

// The text of the region outside the body, the margin column and the signatures.
CPtr<const CLineFragments> CBusinessLetterDocumentModelGenerator::buildLines(
    const CRects& mainBlocks, const CSRect& marginColumn, const CSignatures& signatures) const
{
    // Signatures contribute their regions, while the body blocks and the margin column are
    // excluded as whole rectangles.
    const auto excluded = ImageWrapper::UniteRegions(signatures, &CSignature::GetRegion);
    excluded->Unite(ImageWrapper::CreateRegion(mainBlocks));
    excluded->Unite(marginColumn);
    const auto isOutsideBody = [&](const auto* object) {
        return IsObjectInsideRegion(object, localizationRegion()) && !IsObjectInsideRegion(object, excluded);
    };

    // The line building below is meant for horizontal text.
    VEXO_ASSUME(std::ranges::none_of(extractedObjects().WordFragments(), &CWordFragment::IsVertical));
    const auto words = Filtered(extractedObjects().WordFragments(), isOutsideBody);
    // Separators are filtered like the words, so a rule inside the body does not break lines
    // outside it.
    const auto obstacles = Filtered(allSeparators(extractedObjects()), isOutsideBody);

    const IObjectsExtractionParams& params = Context().ExtractionParams();
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(params.TextGraphicsType());
    // The gap is widened by half, from 20 to 30 for example. This must happen before the lines are
    // built with these parameters.
    building->maxWordGap *= wordGapFactor;
    return service->CreateSession(params)->BuildLineFragments(words, obstacles, extractedObjects(), *building);
}

// The noise is replaced only when the rectangle has lines.
CBusinessLetterDocumentModelGenerator::CParagraphs
CBusinessLetterDocumentModelGenerator::createTextParagraphModelObjects(const CSRect& rect, CWords& noise) const
{
    CLineExtractionResult lines = extractLines(rect);
    if (lines.Lines.empty())
        return {};
    CParagraphs paragraphs = buildParagraphs(lines);
    // Must follow the building of paragraphs, which adds the words of rejected drop caps to the
    // left-overs. With the early return above, the caller's noise stays as it was.
    noise = std::move(lines.WordFragments);
    return paragraphs;
}

// Reads the paragraph's rectangle with the recogniser and rates the typical score of its words,
// which tells real text from specks shaped into lines.
CQuality CBusinessLetterDocumentModelGenerator::calculateRecognitionQuality(const CParagraph& paragraph) const
{
    const Folimar::IRecognizedObjects& recognized = *Context().GetRecognizedObjects();
    const CRect rect = Folimar::RecognitionRect(*Context().GetPageObjects(), recognized, paragraph.Rect());
    const auto text = recognized.RecognizeText(rect, paragraph.IsInverted(), hasRTLLanguage());
    // A weighted median, so a few words with extreme scores do not shift it as they would a mean.
    const auto score =
        WeightedMedianOf(text->BestVariants(), &CWordRecognitionVariant::TotalScore, &CWordRecognitionVariant::Weight);
    // A score of -10 lies halfway up the ramp. Without any words there is no score, and the
    // paragraph gets the worst rating.
    return score ? recognitionScore.Above(*score) : WorstQuality;
}

} // namespace Paginax
