// Builds a page for a test, a thing a line, and hands it out as page objects with a matching image.
//
//     CTestPage page;
//     page.Line({ 300, 200, 1500, 276 }); // a heading: the height sets the size of the type
//     const auto columns = page.Columns({ 300, 400, 2250, 1500 }, 2);
//     const CSRect grid = page.RuledTable({ 300, 1600, 2250, 2200 }, { .rows = 6, .columns = 4 });
//     Analyze(page.PageObjects());
//
// The objects are made directly, with the qualities of a clean scan. Their letters, run counts and labelled images are
// true, because they are measured on the drawing. Things should not touch: their ink would be one component.
// Body text is 10 on 12 points at 300 dpi: a kernel of 20 pixels, lines 38 high, one every 50.
#pragma once

#include "support/Matchers.h"

#include <paginax/platform/layout/StoredPageObjects.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>
#include <paginax/platform/objects/LineFragment.h>

#include <random>

namespace Paginax {

struct CTestPageFormat {
    int width = 2550;
    int height = 3300;
    int resolution = 300;
    Folimar::TTextGraphicsType script = Folimar::TGT_Latin;
};

enum class TTestAlignment { Justified, Left, Right, Centered };

struct CTextStyle {
    int kernelHeight = 20;
    // From base line to base line; 0 for two and a half kernels.
    int linePitch = 0;
    TTestAlignment alignment = TTestAlignment::Justified;
    int firstLineIndent = 0;
    // Whether a paragraph of several lines ends in a short one.
    bool hasShortLastLine = true;
    CQuality quality{ 1000 };
};

struct CTableStyle {
    int rows = 4;
    int columns = 3;
    int kernelHeight = 20;
    // The most that a cell holds; one line is centred on its row.
    int linesInCell = 1;
};

class CTestPage {
public:
    static constexpr CQuality WordQuality{ 1000 };
    static constexpr CQuality SeparatorQuality{ 1000 };

    explicit CTestPage(const CTestPageFormat& format = {});

    // Text. What lies in an inverted zone, drawn before it, is inverted. A returned object may still be changed, but
    // for its rectangle.

    // Fills the rectangle exactly, with an ascender and a descender: 38 high is body text.
    CWordFragment& Word(const CSRect& rect, CQuality quality = WordQuality);
    // Fills the rectangle exactly, its kernel being the rows [upperLine, baseLine).
    CWordFragment& Word(const CSRect& rect, int upperLine, int baseLine, CQuality quality = WordQuality);
    // A stop, a comma or a dash that stands alone.
    CWordFragment& Mark(const CSRect& rect);
    // Words that fill the rectangle exactly.
    CSRect Line(const CSRect& rect, CQuality quality = WordQuality);
    // As many lines as fit, from the top. Returns the rectangle of the ink, as do all below.
    CSRect Paragraph(const CSRect& rect, const CTextStyle& style = {});
    // Several paragraphs with indented first lines.
    CSRect Column(const CSRect& rect, const CTextStyle& style = {});
    // Equal columns with a white separator in each gutter.
    CArray<CSRect> Columns(const CSRect& rect, int count, int gutter = 80, const CTextStyle& style = {});
    // Square glyphs, as wide as the rectangle, from top to bottom: each a word, and together a vertical word.
    CSRect VerticalLine(const CSRect& rect);

    // Tables of equal rows and columns.

    CSRect RuledTable(const CSRect& rect, const CTableStyle& style = {});
    // With white separators between the columns.
    CSRect UnruledTable(const CSRect& rect, const CTableStyle& style = {});
    static CSRect CellRect(const CSRect& table, const CTableStyle& style, int row, int column);

    // Separators, which run along the longer side of their rectangle.

    CBlackSeparator& Rule(const CSRect& rect, CQuality quality = SeparatorQuality);
    // Four rules just inside the rectangle.
    CSRect Frame(const CSRect& rect, int thickness = 3);
    // A row or column of square dots; period 0 stands for three dots' sizes.
    CDottedSeparator& Leader(const CSRect& rect, int period = 0, CQuality quality = SeparatorQuality);
    CWhiteSeparator& WhiteSeparator(const CSRect& rect, CQuality quality = SeparatorQuality);
    CGradientSeparator& GradientSeparator(const CSRect& rect, int strength = 60, CQuality quality = SeparatorQuality);

    // Pictures and grounds.

    // A halftone: one word fragment of the worst qualities, and one gradient component.
    CSRect Photo(const CSRect& rect);
    // A thick curve from the lower left corner to the upper right: a picture fragment with a shape.
    CSRect Drawing(const CSRect& rect);
    // Ink that is a raster component and nothing more.
    CSRect Speck(const CSRect& rect);
    // A black ground with nothing on it yet.
    CSRect InvertedZone(const CSRect& rect);
    // A black ground filled with white text.
    CSRect InvertedBand(const CSRect& rect, const CTextStyle& style = {});
    // A grey ground with gradient separators at its edges. Gives the page a grey image.
    CSRect Tint(const CSRect& rect, int greyLevel = 200);
    CSRect Texture(const CSRect& rect);

    // Whatever else a test needs: objects without ink, the page's flags, the extraction parameters.

    CExtractedObjectsData& Data();
    Folimar::CPageContent& Content();
    IObjectsExtractionParams& Params() { return *params; }
    const IObjectsExtractionParams& Params() const { return *params; }

    // The result. It is built on first use and stays the same object until the page is changed.

    const Folimar::IPageObjects* PageObjects() const;
    const IExtractedObjects* Objects() const { return PageObjects()->ExtractedObjects(); }
    // The other road: what the extraction finds on the drawing, made anew on every call.
    CPtr<const Folimar::IPageObjects> ExtractedPageObjects() const;
    // The lines as they were drawn, in order.
    CPtr<const CLineFragments> LineFragments() const;
    // The drawing: grey if the page has a tint, else black and white.
    CPtr<const Image::IImage> DrawnImage() const;

    int Resolution() const { return format.resolution; }
    CSRect Rect() const { return { 0, 0, format.width, format.height }; }
    CPtr<Image::IRegion> Region() const { return Image::MakeRegion(Rect()); }

private:
    using CRects = CArray<CRect>;

    struct CDrawnWord {
        CPtr<CWordFragment> word;
        CRects ink;
    };
    struct CTint {
        CSRect rect;
        int greyLevel;
    };

    CTestPageFormat format;
    CPtr<IObjectsExtractionParams> params;
    std::minstd_rand random;

    CRects darkInk;
    CRects lightInk;
    CRects darkGrounds;
    // What shows in the gradient image beside the ink.
    CRects tonedAreas;
    CArray<CTint> tints;
    CArray<CDrawnWord> drawnWords;
    CArray<CPtr<const CWordFragment>> verticalWords;
    CArray<CPtr<const CLineFragment>> lines;
    CExtractedObjectsData data;
    Folimar::CPageContent content;

    mutable CPtr<const Folimar::IPageObjects> pageObjects;

    int randomBetween(int min, int max);
    bool isOnDarkGround(const CRect& rect) const;
    void paint(const CRects& ink, bool isInverted);
    CWordFragment& addWord(CRects ink, CQuality textQuality, CQuality punctuationQuality, unsigned kind);
    CSRect addLine(CInterval columns, CInterval rows, CInterval kernel, CQuality quality);
    CSRect fillCells(const CSRect& rect, const CTableStyle& style, CArray<CSRect>& columnRects);
    CPtr<const Folimar::IPageObjects> build() const;
    CPtr<const Image::IImage> drawGreyImage(const Image::IRegion& black) const;
};

} // namespace Paginax
