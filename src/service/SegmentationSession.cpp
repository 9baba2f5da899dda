#include "service/SegmentationSession.h"

#include "found/FoundTableBlock.h"
#include "framework/Competition.h"
#include "models/transformed/InvertedDocumentModel.h"
#include "output/FoundLayoutTranslator.h"
#include "output/SeparatorsFinder.h"
#include "output/SolidLayersFinder.h"
#include "service/AnalyzedBlocks.h"
#include "service/PublicCall.h"
#include "service/Segmentation.h"
#include "service/SegmentationCacheGuard.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/settings/ValidationServices.h"

#include <paginax/platform/layout/PageServices.h>
#include <paginax/platform/layout/PropertySet.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Folimar;

constexpr wchar_t interfaceName[] = L"ISegmentationSession";
constexpr bool optionalArgument = true;
// The page parameters are argument 2 of the call that made the session.
constexpr wchar_t creatingInterfaceName[] = L"ISegmentation";
constexpr wchar_t creatingMethodName[] = L"CreateSegmentationSession";
constexpr int pageParamsIndex = 2;

CPtr<const Image::IRegion> subRegions(const Image::IRegion* region, const Image::IRegion* excludedRegion)
{
    VEXO_ASSUME(region != nullptr);
    if (excludedRegion == nullptr)
        return region;
    return region->Subtracted(excludedRegion);
}

// What a call makes of the page, or null when the analysis was cancelled: the call then ends as if it had not been
// made, and the session serves the next one as before.
template<class TMake>
auto unlessCancelled(const TMake& make) -> decltype(make())
{
    try {
        return make();
    } catch (const CAnalysisCancelException&) {
        return nullptr;
    }
}

// A table's cells and the shadow are found on request without a word to the host: the stages that they share with a
// page's analysis ask no callback, so that a host may ask for them also after it has refused to go on.
template<class TMake>
auto withoutQuestions(const TMake& make) -> decltype(make())
{
    const CAnalysisCancellationScope noCallback(nullptr);
    return unlessCancelled(make);
}

bool hasFragmentOfPageSize(const IExtractedObjects& objects)
{
    const CSRect pageRect = objects.PageRect();
    return std::ranges::any_of(objects.WordFragments().GetPointObjects(pageRect.Center()),
        [&](const CWordFragment* word) { return word->Rect() == pageRect; });
}

// The part of the region, given in image coordinates, that lies on the objects' page, in theirs. Beyond the image there
// is nothing to analyse, and a region is cut to it before it is moved, so that moving it costs no more than the image
// does, whatever its stated bounds. What the motion takes off the page, as the edge of a wider image or a corner that a
// rotation turns away, is no part of the page either: it may leave nothing.
CPtr<const Image::IRegion> objectsRegionOf(const IPageObjects& page, const Image::IRegion& region)
{
    const auto inImage = region.Intersected(page.ImageRect());
    if (inImage->IsEmpty())
        return inImage;
    return page.FromImage(*inImage)->Intersected(page.ExtractedObjects()->PageRect());
}

// The region on the objects' page less what the host leaves out, moved there. Only what it leaves out over the objects'
// page is moved, so that moving it costs no more than the page does, whatever its stated bounds.
CPtr<const Image::IRegion> objectsSubRegions(
    const IPageObjects& page, const Image::IRegion& objectsRegion, const Image::IRegion* excludedRegion)
{
    if (excludedRegion == nullptr)
        return &objectsRegion;
    const CRect overPage = page.ToImage(CRect(page.ExtractedObjects()->PageRect()));
    return objectsRegion.Subtracted(page.FromImage(*excludedRegion->Intersected(overPage)).Ptr());
}

CPtr<CDocumentModelGenerator> createTopGenerator(const CDocumentModelContext& context)
{
    if (CInvertedLayoutDocumentModelGenerator::MustApply(context.ExtractedObjects(), *context.GetRegion()))
        return MakeObject<CInvertedLayoutDocumentModelGenerator>();
    return CreateLayoutGenerator();
}

// The session holds the host's page parameters themselves, which the host may change between calls: a call that reads
// their mode refuses one that is no real one, as the making of the session would have.
void checkPageParams(const IPageAnalysisParams& pageParams)
{
    if (!CValidationServices::TestValidPageAnalysisParams(&pageParams))
        CValidationServices::ThrowBadParamsCallException(creatingInterfaceName, creatingMethodName, pageParamsIndex);
}

// Replaces the content of the caller's layout or block, all but its properties.
void handOver(IObject& result, IObject& callers)
{
    CheckCast<IPropertySet>(result).CopyProperties(CheckCast<IPropertySet>(callers));
    CopyObject(result, callers);
}

} // namespace

CSegmentationSession::CSegmentationSession(const IPageObjects* pageObjects, const IRecognizedObjects* recognizedObjects,
    const IPageAnalysisParams* pageParams, const ITableAnalysisParams* tableParams)
    : pageObjects(pageObjects)
    , givenRecognizedObjects(recognizedObjects)
    , recognizedObjects(CheckedRecognizedObjects(*givenRecognizedObjects))
    , pageParams(pageParams)
    , tableParams(tableParams)
{
    // Made inside a call of the live service, which outlasts the call.
    CSegmentation* service = CSegmentation::GetObjectW();
    VEXO_ASSUME(service != nullptr);
    service->RegisterSession(this);
}

// On any thread, also while a call of another session runs.
CSegmentationSession::~CSegmentationSession()
{
    CSegmentation::ForgetSession(this);
}

bool CSegmentationSession::IsSuitable(const IPageObjects* otherPageObjects,
    const IRecognizedObjects* otherRecognizedObjects, const IPageAnalysisParams* otherPageParams,
    const ITableAnalysisParams* otherTableParams, const IMemoryManager* memoryManager) const
{
    return pageObjects == otherPageObjects && givenRecognizedObjects == otherRecognizedObjects
        && (creatingMemoryManager == GetDefaultMemoryManager() || creatingMemoryManager == memoryManager)
        && pageParams->IsEqualTo(otherPageParams) && tableParams->IsEqualTo(otherTableParams);
}

void CSegmentationSession::AnalyzePage(
    const Image::IRegion* excludedRegion, ILayout* layout, IProcessingCallback* callback)
{
    const CPublicCall call(interfaceName, L"AnalyzePage");
    call.CheckArguments({ optionalArgument, layout != nullptr });
    checkPageParams(*pageParams);
    // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): checked above
    analyzeRegion(Image::MakeRegion(pageObjects->ImageRect()), excludedRegion, *layout, callback);
}

void CSegmentationSession::AnalyzeRegion(
    const Image::IRegion* region, const Image::IRegion* excludedRegion, ILayout* layout, IProcessingCallback* callback)
{
    const CPublicCall call(interfaceName, L"AnalyzeRegion");
    call.CheckArguments({ region != nullptr, optionalArgument, layout != nullptr });
    checkPageParams(*pageParams);
    // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): checked above
    analyzeRegion(region, excludedRegion, *layout, callback);
}

void CSegmentationSession::AnalyzeTable(ITableBlock* table, IProcessingCallback*)
{
    const CPublicCall call(interfaceName, L"AnalyzeTable");
    call.CheckArguments({ table != nullptr });
    analyzeTable(*table); // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
}

void CSegmentationSession::DetectShadow(ILayout* layout, bool byTextKernel, IProcessingCallback*)
{
    const CPublicCall call(interfaceName, L"DetectShadow");
    call.CheckArguments({ layout != nullptr });
    const auto region = withoutQuestions([&] { return detectShadow(byTextKernel); });
    if (region == nullptr)
        return;

    const CCallersMemory callersMemory;
    layout->TopBlock().SetRegion(*region); // NOLINT(clang-analyzer-core.CallAndMessage): checked above
    layout->TopBlock().Children()->clear();
}

void CSegmentationSession::analyzeRegion(const Image::IRegion* region, const Image::IRegion* excludedRegion,
    ILayout& layout, IProcessingCallback* callback) const
{
    const CSegmentationCacheGuard cacheGuard;
    const auto result = unlessCancelled([&] {
        // The finders' long stages ask the same callback as the generators' steps.
        const CAnalysisCancellationScope cancellation(callback);
        auto analyzed = analyzedLayout(*region, excludedRegion, callback);
        cacheGuard.ReleaseAsking();
        return analyzed;
    });
    if (result == nullptr)
        return;

    const CCallersMemory callersMemory;
    handOver(*result, layout);
}

CPtr<ILayout> CSegmentationSession::analyzedLayout(
    const Image::IRegion& region, const Image::IRegion* excludedRegion, IProcessingCallback* callback) const
{
    const auto found = doAnalyzeRegion(*subRegions(&region, excludedRegion), callback);
    const CFoundLayoutTranslator translator(pageObjects);
    const auto result = translator.CreateLayout(found);
    IContainerBlock& topBlock = result->TopBlock();
    const auto decoratedRegion = subRegions(topBlock.Region(), excludedRegion);
    doFindSeparators(*decoratedRegion,
        *objectsSubRegions(*pageObjects, *translator.ObjectsRegion(found), excludedRegion), *topBlock.Children());
    doFindSolidLayers(*decoratedRegion, *topBlock.Children());
    CBlocksPostProcessor(*pageObjects, *recognizedObjects, *tableParams).PostProcessLayout(*result);
    VEXO_ASSUME(CheckAnalyzedLayout(*result));
    return result;
}

CPtr<const CFoundLayout> CSegmentationSession::doAnalyzeRegion(
    const Image::IRegion& region, IProcessingCallback* callback) const
{
    CDocumentModelContext context;
    context.SetAllowedModels(calculateAllowedDocumentModels());
    context.SetAttributes(calculateDocumentModelContextAttributes());
    const auto onPage = objectsRegionOf(*pageObjects, region);
    if (onPage->IsEmpty())
        return MakeObject<CFoundLayout>();

    context.SetRegion(onPage);
    context.SetPageObjects(pageObjects);
    context.SetRecognizedObjects(recognizedObjects);
    context.SetTableAnalysisParams(tableParams);
    context.SetProcessingCallback(callback);

    const auto generator = createTopGenerator(context);
    generator->Initialize(context);
    const auto winner = generator->GenerateInstance(WorstQuality);
    return winner != nullptr ? winner->GetLayout() : MakeObject<CFoundLayout>();
}

CDocumentModels CSegmentationSession::calculateAllowedDocumentModels() const
{
    auto models = CDocumentModelGenerator::GetAllowedDocumentModels(*pageObjects->ExtractionParams(), *pageParams);
    // A photograph of one page alone has neither a second page nor its shadow.
    const auto processor = CreatePageProcessor();
    const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
    if (pageObjects->IsPhotographed() && processor->IsSinglePage(objects, false) && !hasFragmentOfPageSize(objects))
        models -= { DM_TwoPages, DM_Shadow };
    return models;
}

CContextAttributes CSegmentationSession::calculateDocumentModelContextAttributes() const
{
    return CDocumentModelContext::GetAttributes(*pageParams);
}

void CSegmentationSession::doFindSeparators(
    const Image::IRegion& region, const Image::IRegion& objectsRegion, CBlocks& blocks) const
{
    if (pageParams->IsSeparatorDetectionProhibited())
        return;
    const auto [boxes, separators] = CSeparatorsFinder(pageObjects).Find(region, objectsRegion);
    blocks.insert(blocks.end(), boxes.begin(), boxes.end());
    blocks.insert(blocks.end(), separators.begin(), separators.end());
}

void CSegmentationSession::doFindSolidLayers(const Image::IRegion& region, CBlocks& blocks) const
{
    if (pageParams->IsSolidLayerDetectionProhibited())
        return;
    const auto layers = CSolidLayersFinder(pageObjects).Find(region);
    blocks.insert(blocks.end(), layers.begin(), layers.end());
}

void CSegmentationSession::analyzeTable(ITableBlock& table) const
{
    const CSegmentationCacheGuard cacheGuard;
    const auto clipRegion = table.ClipRegion();
    const auto result = withoutQuestions([&] {
        const auto analyzed =
            CFoundLayoutTranslator(pageObjects).CreateTableBlock(clipRegion, doAnalyzeTable(*table.Region()));
        check(!analyzed->Region()->IsEmpty(), ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE);
        CBlocksPostProcessor(*pageObjects, *recognizedObjects, *tableParams).PostProcessBlock(*analyzed);
        VEXO_ASSUME(CheckAnalyzedBlock(*analyzed));
        return analyzed;
    });
    if (result == nullptr)
        return;

    const CCallersMemory callersMemory;
    result->SetAttachedObject(table.AttachedObject());
    handOver(*result, table);
    table.SetClipRegion(clipRegion);
}

} // namespace Paginax
