// Analyses a page as a host does, through the public interfaces. For test programs that link the whole analysis.
//
//     CTestAnalysis analysis(page.PageObjects());
//     analysis.AllowOnly({ L"SingleColumn" });
//     EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text), ElementsAre(Near(paragraph)));
#pragma once

#include <paginax/Segmentation.h>
#include <paginax/platform/base/Settings.h>

namespace Paginax {

// Settings are read once, so make them before the first call; they are forgotten when the analysis ends.
class CTestAnalysis {
public:
    const CPtr<ISegmentation> Service = CreateObject<ISegmentation>(SegmentationName);
    // Changes to the parameters take effect at the next call.
    const CPtr<IPageAnalysisParams> PageParams = CreateObject<IPageAnalysisParams>(PageAnalysisParamsName);
    const CPtr<ITableAnalysisParams> TableParams = CreateObject<ITableAnalysisParams>(TableAnalysisParamsName);
    const CPtr<ISegmentationSession> Session;

    explicit CTestAnalysis(const Folimar::IPageObjects* page, IRecognizerSession* recognizer = nullptr);
    ~CTestAnalysis();

    // Prohibits by their settings all models but these, named as in TDocumentModels without the prefix.
    void AllowOnly(std::initializer_list<std::wstring_view> models);
    void UseLegacyCompound();

    CPtr<Folimar::ILayout> AnalyzePage() const;
    CPtr<Folimar::ILayout> AnalyzeRegion(const CRect& rect) const;
    CPtr<Folimar::ITableBlock> AnalyzeTable(const CRect& rect) const;
    CPtr<const Image::IRegion> DetectShadow(bool byTextKernel) const;
};

CPtr<Folimar::ILayout> CreateEmptyLayout();
// The blocks of a type, depth first, which is reading order; and their bounding rectangles.
CArray<const Folimar::IBlock*> BlocksOf(const Folimar::ILayout& layout, Folimar::TBlockType type);
CArray<CRect> RectsOf(const Folimar::ILayout& layout, Folimar::TBlockType type);

} // namespace Paginax
