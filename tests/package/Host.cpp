// Prints the type and the rectangle of each block of a page.
#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <iostream>

using namespace Paginax;

// Reads the image named on the command line, extracts its page objects, runs a segmentation
// session that fills a layout, and prints the layout's block tree depth first, leaves only.
void print(const Folimar::IBlock& block)
{
    // A null child list marks a leaf. A block that has a list prints nothing itself, so an empty
    // list gives no output.
    if (block.Children() == nullptr) {
        std::cout << block.Type() << ' ' << block.Region()->SurroundingRect() << '\n';
        return;
    }
    for (const auto& child : *block.Children())
        print(*child);
}

int main(int argc, char** argv)
{
    // With any other number of arguments the program ends with code 2 before it reads an image.
    if (argc != 2)
        return 2;
    const auto image = Image::ReadImageFile(argv[1]);
    const auto page =
        CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*image, *CreateObjectsExtractionParams());

    const auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto session = service->CreateSegmentationSession(page, Folimar::CreateRecognizedObjects(*page),
        CreateObject<IPageAnalysisParams>(PageAnalysisParamsName),
        CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    session->AnalyzePage(nullptr, layout, nullptr);
    print(layout->TopBlock());
}
