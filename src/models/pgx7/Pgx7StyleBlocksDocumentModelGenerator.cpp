/*
 * Runs one generation on a page. Either an earlier layout is reused, or the reduced page is split
 * into a block tree, the builders work on it, a document tree is made from it and trimmed, and an
 * instance is read off that tree. The passes hand the trees and the lists of separators and
 * removed objects on through members, so they depend on the order in doGenerate. The reduced page
 * comes from a cache shared by the generators between InitializeCache and CleanUpCache, and
 * otherwise from a record of the generator's own.
 */
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"

#include "models/pgx7/DocumentTreeOutput.h"
#include "models/pgx7/ImageSourceObjectsCache.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelInstance.h"
#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"
#include "models/pgx7/objects/DocumentObject.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/RxycImageSplitter.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {

using namespace Paginax;

namespace {

// Before the splitting, a single real line on a picture is enough to spare the small objects there.
constexpr int linesThatMakeTextOnPicture = 1;

// Null while no analysis runs.
std::unique_ptr<CImageSourceObjectsCache> imageSourceObjectsCache;

} // namespace

CPgx7StyleBlocksDocumentModelGenerator::CPgx7StyleBlocksDocumentModelGenerator() = default;
CPgx7StyleBlocksDocumentModelGenerator::~CPgx7StyleBlocksDocumentModelGenerator() = default;

// Pairs with CleanUpCache and does not nest: the shared pointer must be null on entry.
void CPgx7StyleBlocksDocumentModelGenerator::InitializeCache()
{
    VEXO_ASSUME(imageSourceObjectsCache == nullptr);
    imageSourceObjectsCache = std::make_unique<CImageSourceObjectsCache>();
    imageSourceObjectsCache->Initialize();
}

void CPgx7StyleBlocksDocumentModelGenerator::CleanUpCache()
{
    VEXO_ASSUME(imageSourceObjectsCache != nullptr);
    imageSourceObjectsCache->CleanUp();
    imageSourceObjectsCache.reset();
}

int CPgx7StyleBlocksDocumentModelGenerator::GetMaxPossiblePgx7SortingPriority()
{
    return GetDefaultSortingPriority(CPgx7StyleBlocksDocumentModelInstance::ModelQuality);
}

CQuality CPgx7StyleBlocksDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    return CPgx7StyleBlocksDocumentModelInstance::ModelQuality;
}

// The mask canTrustCachedInstance applies to both contexts. Those that differ only in attributes
// outside it count as alike, there and in IsIdentical.
CContextAttributes CPgx7StyleBlocksDocumentModelGenerator::getPgx7AffectingAttributes()
{
    return { DMCA_DontExtractTablesOfContents, DMCA_DontExtractTables, DMCA_DontExtractWhiteTables,
        DMCA_DontExtractPictures, DMCA_DontExtractCharts, DMCA_DontExtractChartText, DMCA_DontExtractHiddenText,
        DMCA_AggressiveTableExtraction };
}

bool CPgx7StyleBlocksDocumentModelGenerator::IsIdentical(const CDocumentModelGenerator* other) const
{
    if (DynamicCast<CPgx7StyleBlocksDocumentModelGenerator>(other) == nullptr)
        return false;
    const CDocumentModelContext& theirs = other->Context();
    // Page objects are compared first because canTrustCachedInstance assumes they are the same.
    // Unlike reuse, which takes an enclosing region, this asks for equal rectangles and regions.
    return theirs.GetPageObjects() == Context().GetPageObjects() && canTrustCachedInstance(theirs)
        && theirs.GetRect() == Context().GetRect() && theirs.GetRegion()->IsEqualTo(Context().GetRegion());
}

// The reduced page

CObjects& CPgx7StyleBlocksDocumentModelGenerator::getObjectsRW() const
{
    const Folimar::IPageObjects* pageObjects = Context().GetPageObjects();
    const auto filled = [&](CObjects& objects) -> CObjects& {
        PageImageSourceObjects::CreateImageSourceObjects(pageObjects, objects.ImageSource, objects.SourceObjects);
        return objects;
    };
    // Without a shared cache the record is made on first use, and later calls of the run get the
    // same one.
    if (imageSourceObjectsCache == nullptr)
        return ownObjects != nullptr ? *ownObjects : filled(*(ownObjects = std::make_unique<CObjects>()));

    CImageSourceObjectsCache& cache = *imageSourceObjectsCache;
    const auto request = CImageSourceObjectsCache::CreateRequest(pageObjects);
    const int id = cache.Find(request);
    // A new entry is filled at once, so a later Find does not meet an empty record. Entries are
    // held by pointer, so the returned reference stays good when more are added.
    return id != NotFound ? cache.GetForModification(id) : filled(cache.GetForModification(cache.Add(request)));
}

// While the shared cache exists this is the page's common record, so a change made through it is
// seen by later generations on that page.
CImageSourceObjects& CPgx7StyleBlocksDocumentModelGenerator::getImageSourceObjects() const
{
    const auto& objects = getObjectsRW().SourceObjects;
    VEXO_ASSUME(objects != nullptr);
    return *objects;
}

const CImageSource& CPgx7StyleBlocksDocumentModelGenerator::getImageSource() const
{
    const auto& source = getObjects().ImageSource;
    VEXO_ASSUME(source != nullptr);
    return *source;
}

// Page pixels to a working pixel.
int CPgx7StyleBlocksDocumentModelGenerator::getStretchRatio() const
{
    const int workingResolution = getImageSource().Resolution;
    // These bounds keep the ratio at 1 or more. A page at 300 with a working resolution of 100
    // gives 3.
    VEXO_ASSUME(workingResolution > 0 && workingResolution <= Context().Resolution());
    return Context().Resolution() / workingResolution;
}

CSRect CPgx7StyleBlocksDocumentModelGenerator::getWorkingRect() const
{
    // At a ratio of 3, an edge at 900 page pixels comes to 300.
    return CImageObject::StretchRect(Context().GetRect(), { 1, getStretchRatio() });
}

// The generation

CPtr<CDocumentModelInstance> CPgx7StyleBlocksDocumentModelGenerator::DoGenerate()
{
    const auto instance = doGenerate();
    // Reached after a reused instance as well as after a new one.
    Stop();
    return instance;
}

CPtr<CDocumentModelInstance> CPgx7StyleBlocksDocumentModelGenerator::doGenerate()
{
    // Tried before anything asks for the reduced image, so a hit spares making it.
    if (Context().Has(DMCA_UseCachedPgx7Results)) {
        if (const auto reused = doGenerateViaCache())
            return reused;
    }
    // Sets what WorkingResolution() and IsTextExtractionMode() answer during the run. It has to
    // stand before the first pass and live until the last, since the helpers read these values
    // without being passed them.
    const CQXGlobalParams runParams(
        getImageSource().Resolution, &Context().ExtractionParams(), Context().Has(DMCA_TextExtractionMode));
    if (IsTextExtractionMode())
        PageImageSourceObjects::CorrectImageSourceObjects(getImageSourceObjects());

    createLocalRXYCTreeCopy();
    buildLayoutObjects();
    // Each of the stages that follow takes all the page's objects at once.
    Paginax::PollAnalysisCancellation();
    finalShadowObjectsClean();
    Paginax::PollAnalysisCancellation();
    afterAllMerge();
    cleanUpDocumentTree();

    const auto instance = createInstance();
    // Released only now because createInstance still reads the working resolution from the image
    // source. Without a shared cache, an earlier reset would have the page reduced again.
    rxycTree.reset();
    ownObjects.reset();
    return instance;
}

void CPgx7StyleBlocksDocumentModelGenerator::createLocalRXYCTreeCopy()
{
    const CSRect rect = getWorkingRect();
    // A copy, because the scaling below would otherwise change the context's own region.
    const CPtr<Image::IRegion> region = Context().GetRegion()->Copy();
    // At a ratio of 1 both kinds of pixels are the same and the region serves as it is. Otherwise
    // it is clipped after scaling, so that rounding cannot carry it past the working rectangle.
    if (const rational scale(1, getStretchRatio()); scale != 1) {
        region->Scale(scale, scale);
        region->Intersect(CRect(rect));
    }
    CRXYCParams params = CRXYCParams::ForRun();
    CRXYCImageSplitter splitter(&getImageSourceObjects(), whiteSeparators, params, rect, region);

    // Noise on pictures would close the gaps beside them, so it sits out the splitting.
    CImageObjectList noise;
    CPictureBorderCleanerParams cleanerParams;
    cleanerParams.MaxTextLines = linesThatMakeTextOnPicture;
    CPictureBorderCleaner(noise, cleanerParams).Clean(splitter.Root().Objects);

    // The cleaner must have run on the root's objects by now, and the noise returns to the tree
    // afterwards so that later passes still find it.
    splitter.Split();
    rxycTree = splitter.GetBlockTree();
    rxycTree->Objects.Append(noise);
}

void CPgx7StyleBlocksDocumentModelGenerator::cleanUpDocumentTree()
{
    const bool isTextOnly = IsTextExtractionMode() || Context().Has(DMCA_DontExtractPictures);
    // Pictures are deleted at the end in the first case, so all their text has to leave them here.
    // When they stay, good text is copied out unless hidden text is unwanted.
    if (isTextOnly)
        fetchAllTextFromPictures();
    else if (!Context().Has(DMCA_DontExtractHiddenText))
        fetchGoodTextFromPictures();
    // Each step feeds the next: narrow blocks join the removed objects, those are sifted down to
    // obstacles, the regions are formed with them, and the finished regions are clipped.
    filterSmallParagraphs();
    finalBadObjectsForm();
    formNonRectangularObjects();
    cutLayoutObjects();
    // Last, so that the pictures are still in the tree while the regions are formed.
    if (isTextOnly)
        deletePictures();
}

CPtr<CDocumentModelInstance> CPgx7StyleBlocksDocumentModelGenerator::createInstance() const
{
    // The tree is in working pixels, so all three readings of it need the same ratio.
    const int ratio = getStretchRatio();
    const CTextMeasures text = measureText(*documentTree, ratio);
    return MakeObject<CPgx7StyleBlocksDocumentModelInstance>(*this, createLayout(*documentTree, Context(), ratio),
        createObjectsRegion(*documentTree, Context().GetRect(), ratio), text.LineHeight, text.InterlineDistance);
}

} // namespace Pgx7
