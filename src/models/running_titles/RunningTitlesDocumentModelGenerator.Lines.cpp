// From a title's rectangle to its model object: its lines are extracted and judged, and a lone short one is read.
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"

#include "elements/basic/LineDocumentModelObjectConverter.h"
#include "elements/lines/LinesExtractor.h"
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/language/Recognizer.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using CGenerator = CRunningTitlesDocumentModelGenerator;
using CLine = CLineDocumentModelObject;
using CLines = CArray<CPtr<const CLine>>;
using CWords = CArray<CPtr<const CWordFragment>>;

// More titles at one edge, or this much text lost with those that failed, speak against all of them.
constexpr int maxTitlesCount = 5;
constexpr CQuality fatalLostPenalty{ 512 };
constexpr int maxHorzLinesCount = 3;
constexpr int maxVertLinesCount = 5;
constexpr CQuality minIdealQuality{ 682 };

// A vertical line must be long or good, and made of fair words.
constexpr int minVertLineElongation = 7;
constexpr CQuality minShortVertLineQuality{ 870 };
constexpr CQuality minVertWordsQuality{ 460 };

constexpr CQuality worstLinePenalty{ 896 };
// A lone line that is shorter or lower may be a speck; a short one has to be so much taller.
constexpr rational minRunningTitleLineSureElongation{ 5, 2 };
constexpr rational minRunningTitleLineSureHeightInPuncts{ 3, 1 };
constexpr rational shortLineHeightFactor{ 3, 2 };

constexpr CFuzzyThreshold garbageSizeInPuncts{ 4, 12 };
// A word of a lost line counts in full from so many kernel heights on.
constexpr int seriousLostWordSize = 2;
constexpr int gradientDistanceInPuncts = 1;

// A word with a shape of its own that is better than this needs no recognition.
constexpr CQuality doubtfulWordQuality{ 384 };
// A page number may be read with much less certainty than a word.
constexpr CFuzzyThreshold numberScore{ -100, -40 };
constexpr CFuzzyThreshold wordScore{ -50, 10 };
// A word is a number when digits, and letters that look like them, make more than this share of it.
constexpr rational numberShare{ 3, 5 };
constexpr rational lookAlikeWeight{ 4, 5 };
constexpr std::wstring_view digitLookAlikes = L"Ogo\u041E\u0431\u043E";

CSRect partBeyondTitle(const CSRect& area, const CSRect& titleRect, TSide edge)
{
    return edge == SD_Top ? area.WithSide(edge, std::max(area.top, titleRect.bottom))
                          : area.WithSide(edge, std::min(area.bottom, titleRect.top));
}

CLineExtractionResult extractLinesOn(const Image::IRegion& region, const Folimar::IPageObjects* pageObjects,
    bool isInverted, bool isVerticalCjk, bool isRightToLeft)
{
    CLineExtractionResult result;
    if (!region.IsEmpty()) {
        CLinesExtractor extractor(&region, pageObjects, {}, isInverted, isVerticalCjk, isRightToLeft);
        extractor.ProhibitDropCaps(true);
        extractor.Extract(result);
    }
    return result;
}

CQuality calculateMeanWordQualityInLine(const CLine& line)
{
    return CQuality::CombineQualities(QualityPiecesOf(line.GetWordFragments(), &CWordFragment::TextQuality, AreaOf));
}

void filterBadVerticalLines(CLines& lines)
{
    std::erase_if(lines, [](const CLine* line) {
        VEXO_ASSUME(line->IsVertical());
        const bool isShort = line->Height() < minVertLineElongation * line->Width();
        return (isShort && line->GetQuality() < minShortVertLineQuality)
            || calculateMeanWordQualityInLine(*line) < minVertWordsQuality;
    });
}

CPtr<CRunningTitleDocumentModelObject> createTitleObject(
    const CRunningTitleHypothesis& title, const CLines& lines, CQuality recognitionQuality)
{
    const auto object = CRunningTitleDocumentModelObject::CreateObject();
    object->SetRect(title.Rect());
    object->SetVertical(title.IsVertical());
    object->SetInverted(title.isInverted);
    object->SetQuality(title.quality);
    for (const auto& line : lines)
        object->AddLine(line);
    object->SetRecognitionQuality(recognitionQuality);
    object->Update();
    return object;
}

CQuality calculateLinePenalty(const CLine& line)
{
    return line.GetQuality().Softened(worstLinePenalty);
}

// Multiplied into `quality` word by word.
CQuality penalizeForWords(CQuality quality, const CWords& words, const CFuzzyThreshold<int>& size)
{
    for (const auto& word : words)
        quality *= CRunningTitleHypothesesFinder::CalculateGarbagePenalty(*word, size);
    return quality;
}

bool isNumberLike(const CWordRecognitionVariant& word)
{
    const int digits = CountIf(word.Text, [](wchar_t letter) { return letter >= L'0' && letter <= L'9'; });
    const int lookAlikes = CountIf(word.Text, [](wchar_t letter) { return HasItem(digitLookAlikes, letter); });
    return word.HasNumberType() || digits + lookAlikeWeight * lookAlikes > numberShare * SizeOf(word.Text);
}

} // namespace

// Removes the titles that fail. False when that, or their number, has cost the edge all its titles.
bool CGenerator::createRunningTitles(CRunningTitleHypotheses& titles, TSide edge) const
{
    CQuality lostPenalty = BestQuality;
    for (auto& title : titles | std::views::reverse) {
        CSRect area = Context().GetRect();
        if (title->IsVertical())
            penalizeHypothesisForBadIsolation(*title, edge);
        else
            area = partBeyondTitle(area, title->Rect(), edge);

        if (CQuality lost; !createRunningTitle(*title, area, lost)) {
            lostPenalty *= lost;
            title = nullptr;
        }
    }
    std::erase(titles, nullptr);

    const bool survives = SizeOf(titles) <= maxTitlesCount && lostPenalty > fatalLostPenalty;
    if (!survives)
        titles.clear();
    return survives;
}

// The area is the part of the context on the body's side of the title. On failure, tells what losing its text costs.
bool CGenerator::createRunningTitle(CRunningTitleHypothesis& title, const CSRect& area, CQuality& lostPenalty) const
{
    CLineExtractionResult text = extractLines(title);
    if (title.IsVertical())
        filterBadVerticalLines(text.Lines);

    const CLinesQuality linesQuality =
        penalyzeRunningTitleLines(text, title.IsVertical() ? maxVertLinesCount : maxHorzLinesCount);
    const CQuality quality = title.quality * linesQuality.Lines;
    CSRect rect = (title.Rect() | GetBoundingRect(text.Lines)) & Context().GetRegion()->Rect();
    if (quality < minOneRunningTitleQuality || rect.IsEmpty()) {
        lostPenalty = calculateGarbagePenalty(text);
        return false;
    }

    expandRectByCloseGradientComponents(rect);
    title.SetRect(rect);
    title.quality = quality;
    title.runningTitle = createTitleObject(title, text.Lines, linesQuality.Recognition);
    title.isIdeal = isIdealRunningTitle(title, area);
    return true;
}

bool CGenerator::isIdealRunningTitle(const CRunningTitleHypothesis& title, const CSRect& area) const
{
    return title.quality >= minIdealQuality && !isSuspiciousLines(*title.runningTitle)
        && !hasSuspiciousSeparator(title, area) && !isSuspiciousByGeometry(*title.runningTitle, area);
}

CLineExtractionResult CGenerator::extractLines(const CRunningTitleHypothesis& title) const
{
    const auto region = Context().GetRegion()->Intersected(title.Rect());
    if (title.IsVertical())
        return extractVerticalLines(*region, title.isInverted);
    return extractLinesOn(*region, Context().GetPageObjects(), title.isInverted, Context().Has(DMCA_CjkText),
        Context().Has(DMCA_RtlText));
}

// Reads the region on the page turned by a quarter, as dark on light, and brings the result back.
CLineExtractionResult CGenerator::extractVerticalLines(const Image::IRegion& region, bool isInverted) const
{
    const Folimar::IPageObjects& page = *Context().GetPageObjects();
    // A turned copy holds no more than the page's own region.
    const auto inImage = page.ToImage(region)->Intersected(page.RegionInImage().Ptr());
    if (inImage->IsEmpty())
        return {};
    const auto turned =
        page.CreateTransformed(*inImage, { .Rotation = Folimar::RT_Counterclockwise, .Invert = isInverted });
    const auto turnedRegion = turned->FromImage(*inImage)->Intersected(turned->ExtractedObjects()->PageRect());
    if (turnedRegion->IsEmpty())
        return {};
    const CLineExtractionResult turnedText =
        extractLinesOn(*turnedRegion, turned, false, !Context().Has(DMCA_CjkText), Context().Has(DMCA_RtlText));

    const CLineDocumentModelObjectConverter converter(&page, turned);
    CLineExtractionResult text;
    for (const auto& line : turnedText.Lines | std::views::reverse)
        text.Lines.push_back(converter.ConvertLine(line, isInverted));
    for (const auto& word : turnedText.WordFragments)
        text.WordFragments.push_back(converter.ConvertWordFragment(word, isInverted));
    return text;
}

// Takes in the pale fringes of the letters.
void CGenerator::expandRectByCloseGradientComponents(CSRect& rect) const
{
    const CSRect limit = rect.Inflated(pixels(gradientDistanceInPuncts) + 1) & Context().GetRegion()->Rect();
    rect |= GetBoundingRect(ItemsInside(objects().GradientComponents().GetRectObjects(rect), limit));
}

// The quality of the lines is worst unless it is good enough for a title.
CGenerator::CLinesQuality CGenerator::penalyzeRunningTitleLines(
    const CLineExtractionResult& text, int maxLinesCount) const
{
    if (text.Lines.empty() || SizeOf(text.Lines) > maxLinesCount)
        return { .Lines = WorstQuality, .Recognition = UndefinedQuality };

    CLinesQuality quality = penalyzeRunningTitleLines(text.Lines);
    const auto garbageSize = CRunningTitleHypothesesFinder::CalculateGarbageSize(pixels(garbageSizeInPuncts.Lower),
        MinOf(text.Lines, &CLine::GetKernelHeight), MaxOf(text.Lines, &CLine::GetKernelHeight));
    quality.Lines *= penalizeForWords(BestQuality, text.WordFragments, garbageSize);
    if (quality.Lines < minOneRunningTitleQuality)
        quality.Lines = WorstQuality;
    return quality;
}

CGenerator::CLinesQuality CGenerator::penalyzeRunningTitleLines(const CLines& lines) const
{
    const int sureHeight = pixels(minRunningTitleLineSureHeightInPuncts);
    CLinesQuality quality;
    for (const auto& line : lines) {
        const int length = line->Rect().Length(line->Axis());
        const int thickness = line->Rect().Length(CrossAxis(line->Axis()));
        if (SizeOf(lines) == 1 && length < minRunningTitleLineSureElongation * thickness)
            penalyzeRunningTitleLine(
                *line, shortLineHeightFactor.TruncOf(sureHeight), shouldCheckByRecognition(*line), quality);
        else
            penalyzeRunningTitleLine(*line, sureHeight, false, quality);
    }
    return quality;
}

void CGenerator::penalyzeRunningTitleLine(
    const CLine& line, int sureHeight, bool recognize, CLinesQuality& quality) const
{
    quality.Lines *= calculateLinePenalty(line);
    quality.Lines *= RisingRamp(line.GetKernelHeight(), 0, sureHeight);
    if (recognize) {
        const CQuality penalty = calculateRecognitionPenalty(line);
        quality.Recognition = quality.Recognition.DefinedOr(BestQuality) * penalty;
        quality.Lines *= penalty;
    }
}

// What it costs to lose all this text.
CQuality CGenerator::calculateGarbagePenalty(const CLineExtractionResult& text) const
{
    CQuality penalty = BestQuality;
    for (const auto& line : text.Lines)
        penalty =
            penalizeForWords(penalty, line->GetWordFragments(), { 0, seriousLostWordSize * line->GetKernelHeight() });
    return penalty
        * penalizeForWords(BestQuality, text.WordFragments, garbageSizeInPuncts.InPixels(Context().Resolution()));
}

bool CGenerator::shouldCheckByRecognition(const CLine& line) const
{
    return Context().GetRecognizedObjects()->IsRecognitionAvailable() && !line.IsVertical()
        && !Context().GetPageObjects()->IsPhotographed()
        && std::ranges::none_of(line.GetWordFragments(),
            [](const CWordFragment* word) { return word->HasShape() && word->TextQuality() > doubtfulWordQuality; });
}

CPtr<const IRecognizerText> CGenerator::recognizeLine(const CLine& line) const
{
    const Folimar::IRecognizedObjects& recognized = *Context().GetRecognizedObjects();
    const CRect rect = Folimar::RecognitionRect(*Context().GetPageObjects(), recognized, line.Rect());
    return recognized.RecognizeText(rect, line.IsInverted(), Context().Has(DMCA_RtlText));
}

CQuality CGenerator::calculateRecognitionPenalty(const CLine& line) const
{
    const auto text = recognizeLine(line);
    if (SizeOf(text->Lines()) != 1 || SizeOf(text->Lines().front()->Words()) != 1)
        return WorstQuality;
    const CWordRecognitionVariant& word = text->Lines().front()->Words().front()->BestVariant();
    return (isNumberLike(word) ? numberScore : wordScore).Above(word.TotalScore());
}

} // namespace Paginax
