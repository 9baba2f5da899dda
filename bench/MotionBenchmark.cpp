// Holds the analysis of real pages to what a host that moved its scan may expect: the page's image turned, mirrored,
// shifted into a larger scan or levelled by a small rotation, the objects those of the upright page, and the motion
// stated as a host states it, the layout is the upright page's layout moved onto the scan.
//
//     motion-bench ../shared/pages --motions exact --jobs 3
//
// Each page runs in a process of its own. For each motion, the scan's ink is first held to the page's ink moved; then
// AnalyzePage, AnalyzeRegion, AnalyzeTable on each table of the upright page and DetectShadow, both ways, are held to
// the same operations on the upright page, moved. Under a levelling rotation the upright page is confined to the part
// that the scan's region shows, and asked for what the scan's image covers of it. The program prints how many pages
// agree under each motion and, for every page that does not, what differs; its exit status is 1 when a page disagrees
// under an exact motion, or did not run to its end. With --forwarding-host, each scan is also analysed through page
// objects of a host's own that pass every member to the scan's page objects, and held to the scan's own results
// exactly.
#include "HostileRuns.h"
#include "MovedLayouts.h"

#include "support/Analysis.h"
#include "support/HostObjects.h"
#include "support/RealPages.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/layout/StoredPageObjects.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <map>

#include <unistd.h>

using namespace Paginax;
using Folimar::CPageContent;
using Folimar::CPageTransform;
using Folimar::TRotationType;

namespace {

namespace fs = std::filesystem;
using CImage = CPtr<const Image::IImage>;

// A moved pixel may land beside where a moved edge does.
constexpr int exactTolerance = 1;
// Beyond this, a block under a levelling rotation lies elsewhere, not merely on other pixels.
constexpr int levelledTolerance = 4;
// Under a rotation, a speck of a pixel may fall between the pixels of the scan; more ink than this share may not.
constexpr double lostInkShare = 0.01;
// The part of the page that AnalyzeRegion is asked for, in eighths of its sides: it cuts through blocks on every side.
constexpr CRect regionEighths{ 1, 1, 7, 5 };
// Details told for each page and motion.
constexpr int defaultDetails = 6;
// What the scan gives through a host's page objects that forward to its own.
constexpr const char* forwardingLabel = "forwarding-host";

// What the host states, and where the page lies in the scan.
struct CScanGeometry {
    // From the upright page to the scan.
    CPageTransform pageToScan;
    CSize scanSize;
    // The page's region in the scan; none for the whole scan.
    std::optional<CRect> region;
    // As CreateTransformed states the turn that sets the scan upright.
    TRotationType rotation = Folimar::RT_NoRotation;
};

struct CMotion {
    std::string name;
    bool isExact = true;
    std::function<CScanGeometry(CSize page)> geometryOf;
};

CMotion turned(std::string name, TRotationType turn, TRotationType stated, bool isMirrored)
{
    return { std::move(name), true, [=](CSize page) {
                const auto mirror = isMirrored ? CPageTransform::Mirror(page) : CPageTransform();
                const bool isQuarter = turn == Folimar::RT_Clockwise || turn == Folimar::RT_Counterclockwise;
                return CScanGeometry{ mirror.Then(CPageTransform::Turn(turn, page)),
                    isQuarter ? page.Transposed() : page, std::nullopt, stated };
            } };
}

// White margins of the given widths around the page, whose region the host states.
CMotion shifted(std::string name, int left, int top, int right, int bottom)
{
    return { std::move(name), true, [=](CSize page) {
                return CScanGeometry{ CPageTransform::Shift(left, top),
                    CSize(page.cx + left + right, page.cy + top + bottom),
                    CRect(left, top, left + page.cx, top + page.cy), Folimar::RT_NoRotation };
            } };
}

// The largest rectangle about the centre that the motion keeps on the page, found by halving the inset.
CRect regionKeptOnPage(const CPageTransform& scanToPage, CSize size)
{
    const CRect page = CRect::FromSize(size);
    int kept = std::min(size.cx, size.cy) / 2;
    int tooLittle = -1;
    while (kept - tooLittle > 1) {
        const int inset = tooLittle + (kept - tooLittle) / 2;
        (scanToPage.MovesWithin(page.Inflated(-inset), page) ? kept : tooLittle) = inset;
    }
    return page.Inflated(-kept);
}

// The host turns the scan clockwise by the angle about its centre to level it; the page's region leaves out what falls
// off the page.
CMotion levelled(std::string name, double degrees)
{
    return { std::move(name), false, [=](CSize page) {
                const auto scanToPage = CPageTransform::Shift(-page.cx / 2, -page.cy / 2)
                                            .Then(CPageTransform::Rotation(degrees))
                                            .Then(CPageTransform::Shift(page.cx / 2, page.cy / 2));
                return CScanGeometry{ scanToPage.Inverse(), page, regionKeptOnPage(scanToPage, page),
                    Folimar::RT_NoRotation };
            } };
}

const std::vector<CMotion>& allMotions()
{
    using namespace Folimar;
    static const std::vector<CMotion> motions{
        turned("turned clockwise", RT_Clockwise, RT_Counterclockwise, false),
        turned("turned counterclockwise", RT_Counterclockwise, RT_Clockwise, false),
        turned("upside down", RT_UpsideDown, RT_UpsideDown, false),
        turned("mirrored", RT_NoRotation, RT_NoRotation, true),
        turned("mirrored, turned clockwise", RT_Clockwise, RT_Counterclockwise, true),
        turned("mirrored, upside down", RT_UpsideDown, RT_UpsideDown, true),
        shifted("margins of 1, 3, 5 and 7", 1, 3, 5, 7),
        shifted("a margin of 21 on the right", 0, 0, 21, 0),
        shifted("margins of 9 on the right and at the bottom", 0, 0, 9, 9),
        shifted("margins of 33 on the left and 15 at the top", 33, 15, 0, 0),
        levelled("levelled by 0.4 degrees", 0.4),
        levelled("levelled by -1.5 degrees", -1.5),
        levelled("levelled by 4 degrees", 4),
    };
    return motions;
}

// Images

// Each pixel of the canvas takes that of the image from which its centre comes; what comes from beyond the image is
// white. Exact for shifts, turns and mirrors; under a rotation, the image as a host's nearest-neighbour tool makes it.
CImage sampledInk(const Image::IImage& image, const CPageTransform& canvasToImage, CSize canvas)
{
    const int width = image.GetWidth();
    std::vector<uint8_t> ink(static_cast<size_t>(width) * image.GetHeight());
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y))
            std::fill_n(ink.begin() + static_cast<ptrdiff_t>(y) * width + stroke.Start, stroke.End - stroke.Start, 1);
    }
    const CRect imageRect(0, 0, width, image.GetHeight());
    std::vector<Image::CRleStroke> lines;
    for (int y = 0; y < canvas.cy; ++y) {
        int runStart = -1;
        for (int x = 0; x <= canvas.cx; ++x) {
            const CPoint from = x < canvas.cx ? canvasToImage.Apply(CPoint(x, y)) : CPoint(-1, -1);
            const bool isInk = imageRect.Contains(from) && ink[static_cast<size_t>(from.y) * width + from.x] != 0;
            if (isInk && runStart < 0)
                runStart = x;
            if (!isInk && runStart >= 0) {
                lines.push_back({ static_cast<int16_t>(runStart), static_cast<int16_t>(x) });
                runStart = -1;
            }
        }
        lines.push_back(Image::CRleStroke::Sentinel);
    }
    return Image::CreateRleImage(Image::CImageFormat(*image.GetInfo()).Resized(canvas.cx, canvas.cy), std::move(lines));
}

CImage sampledTones(const Image::IImage& image, const CPageTransform& canvasToImage, CSize canvas)
{
    auto result =
        Image::CreateImage(image.GetColorType(), Image::CImageFormat(*image.GetInfo()).Resized(canvas.cx, canvas.cy));
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const auto writer = result->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CConstPixels source = reader->GetPixels();
    const Image::CPixels target = writer->GetPixels();
    const CRect imageRect(0, 0, source.Width, source.Height);
    for (int y = 0; y < target.Height; ++y) {
        for (int x = 0; x < target.Width; ++x) {
            if (const CPoint from = canvasToImage.Apply(CPoint(x, y)); imageRect.Contains(from))
                std::copy_n(source.Pixel(from.x, from.y), source.BytesPerPixel, target.Pixel(x, y));
        }
    }
    return result;
}

CImage sampled(const Image::IImage& image, const CPageTransform& canvasToImage, CSize canvas)
{
    return image.IsBlackWhite() ? sampledInk(image, canvasToImage, canvas) : sampledTones(image, canvasToImage, canvas);
}

// The page's images, each moved once, and the same where the page shares one.
CPageContent withImagesMoved(CPageContent content, const CPageTransform& canvasToImage, CSize canvas)
{
    std::map<const Image::IImage*, CImage> moved;
    for (CImage* image : { &content.OriginalImage, &content.ColorImage, &content.BlackWhiteImage }) {
        if (*image == nullptr)
            continue;
        auto [place, isNew] = moved.try_emplace(image->Ptr());
        if (isNew)
            place->second = sampled(**image, canvasToImage, canvas);
        *image = place->second;
    }
    return content;
}

CPtr<Image::IRegion> inkOf(const Image::IImage& image)
{
    std::vector<CRect> rects;
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y))
            rects.emplace_back(stroke.Start, y, stroke.End, y + 1);
    }
    return Image::MakeRegion(rects);
}

// Whether the scan holds the page's pixels moved, told by another road than the one that made it: the scan's ink moved
// back as a region, and each of the page's colours looked up where the page's pixel went.
std::optional<std::string> differenceOfInk(const CPageContent& page, const CPageContent& scan,
    const CScanGeometry& geometry, const Image::IRegion& shownPart, bool isExact)
{
    // Near the edge of the part shown, ink on either side of it counts.
    const auto pageInk = inkOf(*page.BlackWhiteImage);
    const auto scanInk = inkOf(*scan.BlackWhiteImage);
    if (isExact && geometry.region && !scanInk->Subtracted(*geometry.region)->IsEmpty())
        return "the scan has ink beside the page's region";
    const auto movedBack = geometry.pageToScan.Inverse().Apply(*scanInk);
    const auto shownInk = pageInk->Intersected(&shownPart);
    const auto shownMovedBack = movedBack->Intersected(&shownPart);
    if (isExact) {
        if (!shownMovedBack->IsEqualTo(shownInk)) {
            const auto different = shownMovedBack->Copy();
            different->Xor(shownInk);
            return "the scan's ink moved back differs from the page's in " + std::to_string(different->Area())
                + " pixels";
        }
    } else {
        const int64_t gained = shownMovedBack->Subtracted(pageInk->Inflated(1, 1))->Area();
        const int64_t lost = shownInk->Subtracted(movedBack->Inflated(1, 1))->Area();
        if (gained > 0 || static_cast<double>(lost) > lostInkShare * static_cast<double>(shownInk->Area()))
            return "the scan's ink moved back lies off the page's: " + std::to_string(gained) + " pixels more, "
                + std::to_string(lost) + " fewer";
    }
    if (!isExact || page.ColorImage == nullptr)
        return std::nullopt;
    const auto pageReader = page.ColorImage->GetImageReader<Image::IPixelImageReader>();
    const auto scanReader = scan.ColorImage->GetImageReader<Image::IPixelImageReader>();
    const Image::CConstPixels pagePixels = pageReader->GetPixels();
    const Image::CConstPixels scanPixels = scanReader->GetPixels();
    for (int y = 0; y < pagePixels.Height; ++y) {
        for (int x = 0; x < pagePixels.Width; ++x) {
            const CPoint to = geometry.pageToScan.Apply(CPoint(x, y));
            if (!std::equal(pagePixels.Pixel(x, y), pagePixels.Pixel(x, y) + pagePixels.BytesPerPixel,
                    scanPixels.Pixel(to.x, to.y)))
                return "the scan's colour at " + TextOf(CRect(to.x, to.y, to.x + 1, to.y + 1)) + " is not the page's";
        }
    }
    return std::nullopt;
}

// Analyses

struct CResults {
    CLaidOut page;
    CLaidOut region;
    // The regions of the tables analysed, in the page's image, and what AnalyzeTable gave for each.
    std::vector<CPtr<Image::IRegion>> tableRegions;
    std::vector<CLaidOut> tables;
    CLaidOut shadows[2];
};

template<class TOperation>
CLaidOut attempt(TOperation operation)
{
    try {
        return operation();
    } catch (const CCheckException& error) {
        if (error.Message() == ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE)
            return Failed(NoTableFound);
        return Failed(error.what());
    } catch (const std::exception& error) {
        return Failed(error.what());
    }
}

// What the operations are asked for: the page, or in its place the given part of it; a region; and the tables, found
// from the page's layout.
struct CQuestions {
    CPtr<const Image::IRegion> page;
    CPtr<const Image::IRegion> region;
    std::function<std::vector<CPtr<Image::IRegion>>(const CLaidOut& layout)> tables;
};

CResults analysed(const Folimar::IPageObjects& page, const CQuestions& questions)
{
    const CTestAnalysis analysis(&page);
    const auto analyzeRegion = [&](const Image::IRegion& region) {
        const auto layout = CreateEmptyLayout();
        analysis.Session->AnalyzeRegion(&region, nullptr, layout, nullptr);
        return LaidOut(*layout);
    };
    CResults results;
    results.page =
        attempt([&] { return questions.page ? analyzeRegion(*questions.page) : LaidOut(*analysis.AnalyzePage()); });
    results.region = attempt([&] { return analyzeRegion(*questions.region); });
    results.tableRegions = questions.tables(results.page);
    for (const auto& table : results.tableRegions) {
        results.tables.push_back(attempt([&] {
            const auto block = CreateObject<Folimar::ITableBlock>(L"Folimar.TableBlock");
            block->SetRegion(*table);
            analysis.Session->AnalyzeTable(block, nullptr);
            return LaidOut(*block);
        }));
    }
    for (const bool byTextKernel : { false, true })
        results.shadows[byTextKernel] = attempt([&] { return LaidOut(*analysis.DetectShadow(byTextKernel)); });
    return results;
}

// The rectangles of the tables of a layout, moved.
std::vector<CPtr<Image::IRegion>> tablesOf(const CLaidOut& layout, const std::function<CRect(const CRect&)>& moved)
{
    std::vector<CPtr<Image::IRegion>> tables;
    for (const CLaidBlock& block : layout.blocks) {
        if (block.type == Folimar::BLT_Table)
            tables.push_back(Image::MakeRegion(moved(block.region->SurroundingRect())));
    }
    return tables;
}

// What the scan gave against what the page gave, moved onto the scan, whose image `scanRect` is.
CDifferences differencesOf(
    const CResults& page, const CResults& scan, const CPageTransform& pageToScan, const CRect& scanRect, int tolerance)
{
    CDifferences differences;
    const auto compare = [&](const CLaidOut& expected, const CLaidOut& actual, const std::string& what) {
        Compare(Moved(expected, pageToScan, scanRect), actual, tolerance, what, differences);
    };
    compare(page.page, scan.page, "page");
    compare(page.region, scan.region, "region");
    for (size_t index = 0; index < page.tables.size(); ++index)
        compare(page.tables[index], scan.tables[index], "table " + std::to_string(index + 1));
    compare(page.shadows[0], scan.shadows[0], "shadow");
    compare(page.shadows[1], scan.shadows[1], "shadow by text kernel");
    return differences;
}

// The page

struct COptions {
    std::vector<std::string> paths;
    std::vector<std::string> pageFilters;
    std::string motionSet = "all";
    std::vector<std::string> motionNames;
    int jobs = 3;
    int seconds = 3600;
    int details = defaultDetails;
    bool blackAndWhite = false;
    bool traces = false;
    bool forwardingHost = false;
    std::string worker;
    std::string workerOutput;
};

std::vector<const CMotion*> chosenMotions(const COptions& options)
{
    std::vector<const CMotion*> motions;
    for (const CMotion& motion : allMotions()) {
        const bool isInSet = options.motionSet == "all" || (options.motionSet == "exact") == motion.isExact;
        const bool isNamed = options.motionNames.empty() || std::ranges::count(options.motionNames, motion.name) > 0;
        if (isInSet && isNamed)
            motions.push_back(&motion);
    }
    return motions;
}

void writeDifferences(
    std::ostream& out, const std::string& label, const std::string& motion, const CDifferences& differences)
{
    std::string kinds;
    for (int kind = 0; kind < D_Count; ++kind) {
        if (differences.kinds.test(kind))
            kinds += std::string(kinds.empty() ? "" : ",") + NameOf(static_cast<TDifference>(kind));
    }
    out << label << '\t' << motion << '\t' << (kinds.empty() ? "agree" : kinds) << '\n';
    for (const std::string& detail : differences.details)
        out << label << "-detail\t" << motion << '\t' << detail << '\n';
}

// The upright page's content; with `blackAndWhite`, without its colour image.
CPageContent uprightContentOf(const CRealPage& real, bool blackAndWhite)
{
    const auto image = real.ReadImage();
    const auto extracted = CreateObject<IPageExtractor>(PageExtractorName)
                               ->ExtractPage(*image, *CreateObjectsExtractionParams(real.Script()));
    CPageContent content = DynamicCast<const Folimar::CPageObjects>(extracted)->Content();
    if (blackAndWhite) {
        content.OriginalImage = nullptr;
        content.ColorImage = nullptr;
    }
    return content;
}

CPtr<Image::IRegion> askedRegion(CSize page)
{
    return Image::MakeRegion(CRect(page.cx * regionEighths.left / 8, page.cy * regionEighths.top / 8,
        page.cx * regionEighths.right / 8, page.cy * regionEighths.bottom / 8));
}

void writeFinding(std::ostream& out, const CMotion& motion, const char* kind, const std::string& detail)
{
    out << "motion\t" << motion.name << '\t' << kind << '\n'
        << "motion-detail\t" << motion.name << '\t' << detail << '\n';
}

// The scan's page as the host states it, its images the page's moved; or null, when its ink is not the page's moved or
// the page is refused, which is written out.
CPtr<const Folimar::IPageObjects> scanPageOf(const CMotion& motion, const CPageContent& upright,
    const CScanGeometry& geometry, const Image::IRegion& shownPart, CPageContent& scan, std::ostream& out)
{
    const CPageTransform scanToPage = geometry.pageToScan.Inverse();
    scan = withImagesMoved(upright, scanToPage, geometry.scanSize);
    if (const auto difference = differenceOfInk(upright, scan, geometry, shownPart, motion.isExact)) {
        writeFinding(out, motion, "ink", *difference);
        return nullptr;
    }
    scan.Region = geometry.region ? Image::MakeRegion(*geometry.region) : nullptr;
    scan.ImageToObjects = scanToPage;
    scan.RotationType = geometry.rotation;
    try {
        return MakeObject<Folimar::CPageObjects>(scan);
    } catch (const std::exception& error) {
        writeFinding(out, motion, "errors", std::string("the scan's page is refused: ") + error.what());
        return nullptr;
    }
}

void runMotion(const CMotion& motion, const CPageContent& upright, std::optional<CResults>& plainResults,
    const COptions& options, std::ostream& out)
{
    const CSize size(upright.BlackWhiteImage->GetWidth(), upright.BlackWhiteImage->GetHeight());
    const CRect pageRect = CRect::FromSize(size);
    const CScanGeometry geometry = motion.geometryOf(size);
    const CPageTransform scanToPage = geometry.pageToScan.Inverse();
    const CRect scanRect = CRect::FromSize(geometry.scanSize);

    // The part of the page that the scan's region shows: all of it but under a rotation.
    const auto shownPart = geometry.region && !motion.isExact
        ? scanToPage.Apply(*Image::MakeRegion(*geometry.region))->Intersected(pageRect)
        : Image::MakeRegion(pageRect);
    CPageContent scan;
    const auto scanPage = scanPageOf(motion, upright, geometry, *shownPart, scan, out);
    if (scanPage == nullptr)
        return;

    // The region asked of the scan, and the same region on the page, as the analysis takes it there. The page's region
    // does not narrow AnalyzePage, which takes what the image covers: on the page, the same part is asked for.
    const auto askedOfPage = askedRegion(size);
    const auto scanRegion = Image::MakeRegion(
        geometry.pageToScan.Apply(askedOfPage->SurroundingRect()) & (geometry.region ? *geometry.region : scanRect));
    const auto pageRegion = motion.isExact ? askedOfPage : scanToPage.Apply(*scanRegion)->Intersected(pageRect);
    const auto coveredPart =
        motion.isExact ? nullptr : scanToPage.Apply(*Image::MakeRegion(scanRect))->Intersected(pageRect);
    // AnalyzeTable takes the rectangle around a table's region, on the scan and then on the objects' page.
    const auto tableOnScan = [&](const CRect& rect) { return geometry.pageToScan.Apply(rect); };
    const auto tableOnPage = [&](const CRect& rect) {
        return scanToPage.Apply(tableOnScan(rect) & scanRect) & pageRect;
    };
    const CQuestions questions{ coveredPart, pageRegion,
        [&](const CLaidOut& layout) { return tablesOf(layout, tableOnPage); } };

    // What the page gives in the part that the scan shows.
    CPageContent shown = upright;
    shown.Region = shownPart;
    if (motion.isExact && !plainResults)
        plainResults = analysed(*MakeObject<Folimar::CPageObjects>(shown), questions);
    const CResults reference =
        motion.isExact ? *plainResults : analysed(*MakeObject<Folimar::CPageObjects>(shown), questions);
    const auto scanTables = tablesOf(reference.page, tableOnScan);
    const CResults onScan = analysed(*scanPage, { nullptr, scanRegion, [&](const CLaidOut&) { return scanTables; } });
    const int tolerance = motion.isExact ? exactTolerance : levelledTolerance;
    const CDifferences differences = differencesOf(reference, onScan, geometry.pageToScan, scanRect, tolerance);
    writeDifferences(out, "motion", motion.name, differences);
    if (options.forwardingHost) {
        const CResults throughHost = analysed(
            *ForwardingPageObjects(scanPage), { nullptr, scanRegion, [&](const CLaidOut&) { return scanTables; } });
        writeDifferences(out, forwardingLabel, motion.name, differencesOf(onScan, throughHost, {}, scanRect, 0));
    }
    if (!options.traces || motion.isExact || differences.IsEmpty())
        return;

    // The scan's pixels brought back onto the page: where the scan gives what they give, the difference comes from the
    // pixels; where they give what the page gives, from reading the scan in its own frame, or from the output.
    const CPageContent back = withImagesMoved(scan, geometry.pageToScan, size);
    CPageContent resampled = shown;
    resampled.OriginalImage = back.OriginalImage;
    resampled.ColorImage = back.ColorImage;
    resampled.BlackWhiteImage = back.BlackWhiteImage;
    const CResults ofPixels = analysed(*MakeObject<Folimar::CPageObjects>(resampled),
        { coveredPart, pageRegion, [&](const CLaidOut&) { return reference.tableRegions; } });
    writeDifferences(
        out, "scan-pixels", motion.name, differencesOf(ofPixels, onScan, geometry.pageToScan, scanRect, tolerance));
    writeDifferences(out, "pixels-page", motion.name, differencesOf(reference, ofPixels, {}, pageRect, tolerance));
}

void runPage(const COptions& options)
{
    std::ofstream out(options.workerOutput);
    const CRealPage real{ fs::path(options.worker) };
    const CPageContent upright = uprightContentOf(real, options.blackAndWhite);
    std::optional<CResults> plainResults;
    for (const CMotion* motion : chosenMotions(options)) {
        runMotion(*motion, upright, plainResults, options, out);
        out.flush();
    }
    out << "done\n";
}

// The runs

struct CPageOutcome {
    std::string name;
    // The kinds of difference under each motion that ran, "agree" for none; and the details.
    std::map<std::string, std::string> kinds;
    std::map<std::string, std::vector<std::string>> details;
    // The same for the traces of each motion.
    std::map<std::string, std::map<std::string, std::string>> traces;
    std::string failure;
};

std::vector<fs::path> truthFiles(const COptions& options)
{
    std::vector<fs::path> files;
    for (const fs::path path : options.paths) {
        if (!fs::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            if (entry.path().extension() == ".json" && entry.path().filename() != "README.json")
                files.push_back(entry.path());
        }
    }
    std::ranges::sort(files);
    std::erase_if(files, [&](const fs::path& file) {
        return !options.pageFilters.empty()
            && std::ranges::none_of(options.pageFilters,
                [&](const std::string& filter) { return file.string().find(filter) != std::string::npos; });
    });
    return files;
}

void readOutcome(const fs::path& file, CPageOutcome& outcome)
{
    std::ifstream in(file);
    bool isDone = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "done") {
            isDone = true;
            continue;
        }
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string label = line.substr(0, first);
        const std::string motion = line.substr(first + 1, second - first - 1);
        const std::string text = line.substr(second + 1);
        if (label == "motion")
            outcome.kinds[motion] = text;
        else if (label == "motion-detail")
            outcome.details[motion].push_back(text);
        else if (!label.ends_with("-detail"))
            outcome.traces[motion][label] = text;
    }
    if (!isDone && outcome.failure.empty())
        outcome.failure = "ended before its last motion";
}

std::vector<CPageOutcome> runPages(const std::vector<fs::path>& files, const COptions& options)
{
    const fs::path folder = fs::temp_directory_path() / ("motion-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<CPageOutcome> outcomes(files.size());
    size_t next = 0;
    RunAll(
        [&]() -> std::optional<CRunRequest> {
            if (next == files.size())
                return std::nullopt;
            const size_t index = next++;
            const fs::path output = folder / ("page-" + std::to_string(index) + ".txt");
            outcomes[index].name = CRealPage(files[index]).Name();
            std::vector<std::string> arguments{ self, "--worker", files[index].string(), "--worker-output",
                output.string(), "--motions", options.motionSet };
            for (const std::string& name : options.motionNames)
                arguments.insert(arguments.end(), { "--motion", name });
            if (options.traces)
                arguments.emplace_back("--trace");
            if (options.blackAndWhite)
                arguments.emplace_back("--black-and-white");
            if (options.forwardingHost)
                arguments.emplace_back("--forwarding-host");
            return CRunRequest{ arguments, [&, index, output](const CRunResult& result) {
                                   CPageOutcome& outcome = outcomes[index];
                                   if (result.Outcome != TRunOutcome::NoLayout)
                                       outcome.failure = std::string(NameOf(result.Outcome)) + " " + result.Message;
                                   readOutcome(output, outcome);
                                   fs::remove(output);
                                   std::cerr << outcome.name << (outcome.failure.empty() ? "" : ": " + outcome.failure)
                                             << '\n';
                               } };
        },
        options.jobs, { std::chrono::seconds(options.seconds), 0 }, folder);
    fs::remove_all(folder);
    return outcomes;
}

bool onlySeparatorsDiffer(const std::vector<std::string>& details)
{
    constexpr std::string_view blocks = "blocks: ";
    return std::ranges::all_of(details, [&](const std::string& detail) {
        if (!detail.starts_with(blocks))
            return true;
        const std::string what = detail.substr(detail.find(": ", blocks.size()) + 2);
        return what.starts_with("separator") || what.starts_with("no separator")
            || what.starts_with("another separator");
    });
}

// Where a page's blocks under a levelling rotation come from, by its traces: the scan's pixels brought back onto the
// page give the scan's blocks (the pixels), or the page's (the scan read in its own frame, or the output: where only
// separators differ, those that the output finds).
std::string causeOfBlocks(const CPageOutcome& outcome, const std::string& motion)
{
    const auto traces = outcome.traces.find(motion);
    if (traces == outcome.traces.end() || !traces->second.contains("scan-pixels"))
        return "untraced";
    const bool isOfScan = traces->second.at("scan-pixels").find("blocks") != std::string::npos;
    const bool isOfPixels = traces->second.at("pixels-page").find("blocks") != std::string::npos;
    if (!isOfScan)
        return isOfPixels ? "the pixels themselves" : "untraced";
    if (isOfPixels)
        return "the pixels themselves, and the scan's frame or the output";
    return onlySeparatorsDiffer(outcome.details.at(motion)) ? "the output's separators"
                                                            : "reading the scan in its own frame, or the output";
}

bool agreesThroughHost(const CPageOutcome& outcome, const std::string& motion)
{
    const auto traces = outcome.traces.find(motion);
    return traces != outcome.traces.end() && traces->second.contains(forwardingLabel)
        && traces->second.at(forwardingLabel) == "agree";
}

// Prints the figures and the differences; true when every page ran and agreed under every exact motion, and through
// the host's page objects under every motion where they are asked for.
bool report(const std::vector<CPageOutcome>& outcomes, const COptions& options)
{
    bool isSound = true;
    std::cout << outcomes.size() << " pages\n";
    for (const CPageOutcome& outcome : outcomes) {
        if (!outcome.failure.empty()) {
            std::cout << outcome.name << " did not run to its end: " << outcome.failure << '\n';
            isSound = false;
        }
    }
    for (const CMotion* motion : chosenMotions(options)) {
        int agreeing = 0;
        std::map<std::string, int> counts;
        std::map<std::string, int> traceCounts;
        for (const CPageOutcome& outcome : outcomes) {
            const auto kinds = outcome.kinds.find(motion->name);
            if (kinds == outcome.kinds.end())
                continue;
            if (kinds->second == "agree") {
                ++agreeing;
                continue;
            }
            std::stringstream list(kinds->second);
            for (std::string kind; std::getline(list, kind, ',');)
                ++counts[kind];
            if (kinds->second.find("blocks") != std::string::npos && !motion->isExact)
                ++traceCounts["blocks differ, from " + causeOfBlocks(outcome, motion->name)];
        }
        std::cout << motion->name << ": " << agreeing << " of " << outcomes.size() << " pages agree";
        for (const auto& [kind, count] : counts)
            std::cout << "; " << kind << " differ on " << count;
        std::cout << '\n';
        if (options.forwardingHost) {
            const auto throughHost = std::ranges::count_if(
                outcomes, [&](const CPageOutcome& outcome) { return agreesThroughHost(outcome, motion->name); });
            std::cout << "    through a host's forwarding page objects, the same on " << throughHost << " of "
                      << outcomes.size() << " pages\n";
            isSound = isSound && throughHost == std::ssize(outcomes);
        }
        for (const auto& [label, count] : traceCounts)
            std::cout << "    " << label << ": " << count << '\n';
        isSound = isSound && (!motion->isExact || agreeing == static_cast<int>(outcomes.size()));
    }
    for (const CMotion* motion : chosenMotions(options)) {
        for (const CPageOutcome& outcome : outcomes) {
            const auto kinds = outcome.kinds.find(motion->name);
            if (kinds == outcome.kinds.end()
                || (kinds->second == "agree" && (!options.forwardingHost || agreesThroughHost(outcome, motion->name))))
                continue;
            std::cout << motion->name << ", " << outcome.name << ": " << kinds->second << '\n';
            const auto details = outcome.details.find(motion->name);
            const int count = details == outcome.details.end() ? 0 : static_cast<int>(details->second.size());
            for (int index = 0; index < std::min(count, options.details); ++index)
                std::cout << "    " << details->second[index] << '\n';
            if (count > options.details)
                std::cout << "    and " << count - options.details << " more\n";
            if (const auto traces = outcome.traces.find(motion->name); traces != outcome.traces.end()) {
                for (const auto& [label, kind] : traces->second)
                    std::cout << "    " << label << ": " << kind << '\n';
            }
        }
    }
    return isSound;
}

} // namespace

int main(int argc, char** argv)
{
    COptions options;
    CLI::App app("Holds the analysis of moved real pages to that of the upright pages, moved");
    app.add_option("PAGES", options.paths, "Folders of real pages with their JSON descriptions, or such files");
    app.add_option("--page", options.pageFilters, "Only the pages whose path holds this text")->allow_extra_args(false);
    app.add_option("--motions", options.motionSet, "Which motions")
        ->check(CLI::IsMember({ "all", "exact", "levelling" }));
    app.add_option("--motion", options.motionNames, "Only the motion of this name")->allow_extra_args(false);
    app.add_option("--jobs", options.jobs, "Pages at once")->check(CLI::Range(1, 64));
    app.add_option("--timeout", options.seconds, "Seconds a page may take")->check(CLI::PositiveNumber);
    app.add_option("--details", options.details, "Differences told for each page and motion");
    app.add_flag("--black-and-white", options.blackAndWhite, "Leave out the pages' colour images");
    app.add_flag("--forwarding-host", options.forwardingHost,
        "Analyse each scan through a host's own page objects that forward to it too, held to the scan's results");
    app.add_flag("--trace", options.traces,
        "Under a levelling rotation, analyse the scan's pixels brought back onto the page too");
    app.add_flag(
        "--list",
        [](int64_t) {
            for (const CMotion& motion : allMotions())
                std::cout << motion.name << (motion.isExact ? "" : " (levelling)") << '\n';
            std::exit(0);
        },
        "List the motions");
    app.add_option("--worker", options.worker)->group("");
    app.add_option("--worker-output", options.workerOutput)->group("");
    CLI11_PARSE(app, argc, argv);

    try {
        if (!options.worker.empty()) {
            runPage(options);
            return 0;
        }
        const auto files = truthFiles(options);
        if (files.empty()) {
            std::cerr << "motion-bench: no pages\n";
            return 2;
        }
        return report(runPages(files, options), options) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "motion-bench: " << error.what() << '\n';
        return 1;
    }
}
