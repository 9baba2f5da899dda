/*
 * Finds sample pages on disk, reads what their JSON says of them, and draws results over a paled
 * copy of a page. The list is made once, and the environment decides which files enter it.
 * Constructing a page reads its JSON only; the image and the page objects are made when asked for.
 * A drawing keeps its own colour canvas, and paling, frames and tints all go through the same
 * blending step.
 */
#include "support/RealPages.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <fstream>

namespace Paginax {
namespace {

constexpr size_t sampleStep = 8;
// The share of the way to white: a black channel goes from 0 to 255 * 45 / 100 = 114.
constexpr int palenessPercent = 45;
constexpr int tintPercent = 30;

// The value of a key that the truth has once, at its top level.
std::string valueOf(const std::string& json, const std::string& key)
{
    // Not a full parser: it skips the quoted key, then quotes, colons and spaces, and reads up to
    // the next quote, comma or brace. Thus a number and a string are read alike, and a value that
    // holds one of those signs would be cut short.
    const size_t place = json.find('"' + key + '"');
    VEXO_ASSUME(place != std::string::npos);
    const size_t start = json.find_first_not_of("\": ", place + key.size() + 2);
    return json.substr(start, json.find_first_of("\",}", start) - start);
}

std::vector<CRealPage> listPages()
{
    if (!std::filesystem::is_directory(PAGINAX_PAGES_DIR))
        return {};
    const char* const wanted = std::getenv("PAGINAX_PAGE");
    const char* const all = std::getenv("PAGINAX_ALL_PAGES");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PAGINAX_PAGES_DIR)) {
        if (entry.path().extension() == ".json"
            && (wanted == nullptr || entry.path().string().find(wanted) != std::string::npos))
            files.push_back(entry.path());
    }
    // A directory is walked in no set order; sorting keeps the sample the same from run to run.
    std::ranges::sort(files);

    const size_t step = wanted != nullptr || (all != nullptr && all == std::string_view("1")) ? 1 : sampleStep;
    std::vector<CRealPage> pages;
    // With 20 files and a step of 8, the files at 0, 8 and 16 are taken.
    for (size_t index = 0; index < files.size(); index += step)
        pages.emplace_back(files[index]);
    return pages;
}

} // namespace

CRealPage::CRealPage(std::filesystem::path file)
    : truthFile(std::move(file))
{
    std::string json;
    // Text holds no zero byte, so reading up to one takes in the whole file.
    std::getline(std::ifstream(truthFile), json, '\0');
    // The image is named relative to the folder of the truth file.
    imageFile = truthFile.parent_path() / valueOf(json, "image");
    resolution = std::stoi(valueOf(json, "resolution"));
    const std::map<std::string, Folimar::TTextGraphicsType> scripts{ { "latin", Folimar::TGT_Latin },
        { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };
    // A script that is not in the map throws here, while the pages are being listed.
    script = scripts.at(valueOf(json, "script"));
}

std::string CRealPage::Name() const
{
    return truthFile.parent_path().filename() / truthFile.stem();
}

std::string CRealPage::FileStem() const
{
    return truthFile.parent_path().filename().string() + '_' + truthFile.stem().string();
}

CPtr<const Image::IImage> CRealPage::ReadImage() const
{
    return Image::ReadImageFile(imageFile, resolution);
}

CPtr<const Folimar::IPageObjects> CRealPage::PageObjects() const
{
    return CreateObject<IPageExtractor>(PageExtractorName)
        ->ExtractPage(*ReadImage(), *CreateObjectsExtractionParams(script));
}

const std::vector<CRealPage>& RealPages()
{
    // Listed on the first call and kept to the end of the program, so later changes to the
    // environment have no effect.
    static const std::vector<CRealPage> pages = listPages();
    return pages;
}

CPageDrawing::CPageDrawing(const Image::IImage& image)
    : canvas(Image::ConvertToColorImage(&image))
{
    blend({ 0, 0, image.GetWidth(), image.GetHeight() }, Image::CColorValue::White(), palenessPercent);
}

CPageDrawing::CPageDrawing(const CRealPage& page)
    : CPageDrawing(*page.ReadImage())
{
}

void CPageDrawing::Frame(const CRect& rect, const Image::CColorValue& color, int thickness)
{
    // The rectangle is first widened by the thickness, so the strips lie just outside it. They
    // overlap at the corners, which doesn't show, as 100 percent replaces the colour.
    for (const TSide side : AllSides)
        blend(rect.Inflated(thickness).InnerStrip(side, thickness), color, 100);
}

void CPageDrawing::Tint(const CRect& rect, const Image::CColorValue& color)
{
    blend(rect, color, tintPercent);
}

void CPageDrawing::Save(const std::filesystem::path& path) const
{
    Image::WriteImageFile(*canvas, path);
}

void CPageDrawing::blend(const CRect& rect, const Image::CColorValue& color, int percent)
{
    const auto writer = canvas->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CPixels pixels = writer->GetPixels();
    // Clipped to the image, so that a frame at the edge of the page writes nothing outside the
    // rows.
    const CRect inside = rect & CRect(0, 0, pixels.Width, pixels.Height);
    const int channels[] = { color.Red, color.Green, color.Blue };
    for (int y = inside.top; y < inside.bottom; ++y) {
        uint8_t* const row = pixels.Row(y);
        // A pixel is three bytes, so the remainder by 3 picks the channel. Going from 200 to 0 at
        // 30 percent gives 200 - 60 = 140.
        for (int byte = 3 * inside.left; byte < 3 * inside.right; ++byte)
            row[byte] = static_cast<uint8_t>(row[byte] + (channels[byte % 3] - row[byte]) * percent / 100);
    }
}

} // namespace Paginax
