// The smallest host: reads an image, has its objects extracted, and shows what was found.

#include "Options.h"
#include "Page.h"
#include "Report.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <iostream>

using namespace Paginax;

namespace {

enum TExitCode { EC_Success, EC_InternalError, EC_BadInput };

void run(const COptions& options)
{
    const CPage page(options.imagePath, options.resolution);
    const auto pageObjects = CreateObject<IPageExtractor>(PageExtractorName)
                                 ->ExtractPage(page.Straightened(), *CreateObjectsExtractionParams(options.script));
    const CReport report = ReportObjects(*pageObjects->ExtractedObjects(), page);

    // Whatever can fail comes before the first byte of output.
    const std::string json = ToJson(report, page);
    if (!options.drawingPath.empty())
        Image::WriteImageFile(*Draw(report, page, false), options.drawingPath);
    if (!(std::cout << json << std::endl))
        throw CUsageError("cannot write to the standard output");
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
    } catch (const std::exception& error) {
        // The text of an internal error names its file and line.
        return fail(error, EC_InternalError);
    }
}
