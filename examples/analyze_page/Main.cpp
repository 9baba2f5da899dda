// The smallest host: reads an image, has its objects extracted and its layout analysed, and shows what was found.

#include "Options.h"
#include "Page.h"
#include "Report.h"

#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <iostream>
#include <new>

using namespace Paginax;

namespace {

enum TExitCode { EC_Success, EC_InternalError, EC_BadInput };

// A page that cannot be analysed here, in one line that names its file.
class CPageError : public std::runtime_error {
public:
    CPageError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason)
    {
    }
};

void writeSettings(const COptions& options)
{
    for (const wchar_t* subsection : SettingSubsections) {
        for (const auto& [key, value] : options.settings)
            SetSetting(std::wstring(SegmentationName) + L'\\' + subsection, key, value);
    }
}

CPtr<Image::IRegion> regionOf(const CRect& inputRect, const CPage& page)
{
    const CRect onPage = inputRect & CRect(0, 0, page.Input().GetWidth(), page.Input().GetHeight());
    if (onPage.IsEmpty() || page.FromInput(onPage).IsEmpty())
        throw CUsageError("the rectangle lies outside the page");
    return Image::MakeRegion(page.FromInput(onPage));
}

Folimar::CBlocks analyze(const Folimar::IPageObjects& pageObjects, const COptions& options, const CPage& page)
{
    writeSettings(options);
    const auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto session = service->CreateSegmentationSession(&pageObjects, Folimar::CreateRecognizedObjects(pageObjects),
        service->AdjustPageAnalysisParams(CreateObject<IPageAnalysisParams>(PageAnalysisParamsName)),
        service->AdjustTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName)));

    if (options.table) {
        const auto table = CreateObject<Folimar::ITableBlock>(L"Folimar.TableBlock");
        table->SetRegion(*regionOf(*options.table, page));
        session->AnalyzeTable(table, nullptr);
        return { table };
    }
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    if (options.detectsShadow) {
        session->DetectShadow(layout, false, nullptr);
        return { &layout->TopBlock() };
    }
    if (options.region)
        session->AnalyzeRegion(regionOf(*options.region, page), nullptr, layout, nullptr);
    else
        session->AnalyzePage(nullptr, layout, nullptr);
    return *layout->TopBlock().Children();
}

void analyzeAndShow(const COptions& options)
{
    const CPage page(options.imagePath, options.resolution);
    const auto pageObjects = CreateObject<IPageExtractor>(PageExtractorName)
                                 ->ExtractPage(page.Straightened(), *CreateObjectsExtractionParams(options.script),
                                     nullptr, page.BlackWhite());
    const CReport report = options.showsObjects ? ReportObjects(*pageObjects->ExtractedObjects(), page)
                                                : ReportBlocks(analyze(*pageObjects, options, page), page);

    // Whatever can fail comes before the first byte of output.
    const std::string json = ToJson(report, page);
    if (!options.drawingPath.empty())
        Image::WriteImageFile(*Draw(report, page, !options.showsObjects), options.drawingPath);
    if (!(std::cout << json << std::endl))
        throw CUsageError("cannot write to the standard output");
}

// The memory that the extraction and the analysis take grows with what the page holds, not with its size alone, so
// that a page that was read may still not fit: it is refused as a page that the read refuses.
void run(const COptions& options)
{
    try {
        analyzeAndShow(options);
    } catch (const std::bad_alloc&) {
        throw CPageError(options.imagePath, "there is not enough memory to analyse the page");
    }
}

int fail(const std::exception& error, TExitCode code)
{
    std::cerr << "analyze-page: " << error.what() << '\n';
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (const auto options = ParseOptions(argc, argv))
            run(*options);
        return EC_Success;
    } catch (const CUsageError& error) {
        return fail(error, EC_BadInput);
    } catch (const Image::CImageFileError& error) {
        return fail(error, EC_BadInput);
    } catch (const CPageError& error) {
        return fail(error, EC_BadInput);
    } catch (const CCheckException& error) {
        if (error.Message() == ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE)
            return fail(CUsageError("there is no table in the rectangle"), EC_BadInput);
        return fail(error, error.Message() == ERR_QX__SEGMENTATION__BAD_PARAM_CALL ? EC_BadInput : EC_InternalError);
    } catch (const std::exception& error) {
        // The text of an internal error names its file and line.
        return fail(error, EC_InternalError);
    }
}
