// Real pages for the tests that need them. They are not part of the project: without their folder there are none.
//
//     for (const CRealPage& page : RealPages()) {
//         SCOPED_TRACE(page.Name());
//         const auto pageObjects = page.PageObjects();
//         CPageDrawing drawing(page);
//         drawing.Frame(FindSomething(*pageObjects), CPageDrawing::Red);
//         drawing.Save("/tmp/" + page.FileStem() + ".png");
//     }
#pragma once

#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/image/Image.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <filesystem>

namespace Paginax {

class CRealPage {
public:
    explicit CRealPage(std::filesystem::path truthFile);

    // "reports/eu-001-01"
    std::string Name() const;
    // "reports_eu-001-01"
    std::string FileStem() const;
    // JSON with the page's lines, tables and pictures, as far as they are known.
    const std::filesystem::path& TruthFile() const { return truthFile; }
    Folimar::TTextGraphicsType Script() const { return script; }

    // Both are made anew on every call, so that a run over all pages holds one at a time: keep the result.
    // The page is not straightened, and so has the coordinates of its truth.
    CPtr<const Image::IImage> ReadImage() const;
    CPtr<const Folimar::IPageObjects> PageObjects() const;

private:
    std::filesystem::path truthFile;
    std::filesystem::path imageFile;
    int resolution = 0;
    Folimar::TTextGraphicsType script = Folimar::TGT_Latin;
};

// Every eighth page, by name. All of them with PAGINAX_ALL_PAGES=1 in the environment; with PAGINAX_PAGE set, all
// whose path contains its value.
const std::vector<CRealPage>& RealPages();

// A pale copy of a page to draw on, for looking at results.
class CPageDrawing {
public:
    static constexpr auto Red = Image::CColorValue::Rgb(230, 0, 0);
    static constexpr auto Green = Image::CColorValue::Rgb(0, 160, 0);
    static constexpr auto Blue = Image::CColorValue::Rgb(0, 60, 255);
    static constexpr auto Orange = Image::CColorValue::Rgb(255, 140, 0);
    static constexpr auto Purple = Image::CColorValue::Rgb(170, 0, 200);

    explicit CPageDrawing(const Image::IImage& image);
    explicit CPageDrawing(const CRealPage& page);

    // The frame lies around the rectangle.
    void Frame(const CRect& rect, const Image::CColorValue& color, int thickness = 4);
    // What is under it shows through.
    void Tint(const CRect& rect, const Image::CColorValue& color);
    void Save(const std::filesystem::path& path) const;

private:
    CPtr<Image::IImage> canvas;

    void blend(const CRect& rect, const Image::CColorValue& color, int percent);
};

} // namespace Paginax
