/*
 * Runs segmentation on one page for tests and gives back the blocks found. The constructor joins
 * the page, its recognized objects and the parameters in a session, and each analysis call hands
 * that session a new layout or table to fill, so results do not mix. Choices of models go through
 * settings kept outside the object, which the destructor resets. BlocksOf walks a finished layout,
 * and RectsOf reduces its blocks to rectangles.
 */
#include "support/Analysis.h"

namespace Paginax {
namespace {

using namespace Folimar;

constexpr std::wstring_view allModels[]{ L"Skewed", L"Inverted", L"Cjk", L"Rtl", L"TwoPages", L"Shadow",
    L"RunningTitles", L"CompoundPage", L"SingleColumn", L"MultyColumn", L"TableOfContents", L"OnePicture",
    L"BusinessLetter", L"LegalPreprinted", L"ComplexPictures", L"MarginText", L"TwoColumnsWithLineNumbersColumnBetween",
    L"KeyValue", L"TextOnly", L"Pgx7StyleBlocks" };

// Skewed gives Final.ProhibitSkewedDocumentModel, KeyValue gives Final.ProhibitKeyValueModelSetup,
// and Pgx7StyleBlocks is shortened to Pgx7Blocks.
std::wstring prohibitingKey(std::wstring_view model)
{
    const bool isSetup = model == L"KeyValue" || model.starts_with(L"TwoColumns");
    return L"Final.Prohibit" + std::wstring(model == L"Pgx7StyleBlocks" ? L"Pgx7Blocks" : model)
        + (isSetup ? L"ModelSetup" : L"DocumentModel");
}

void addBlocks(const IBlock& parent, TBlockType type, CArray<const IBlock*>& blocks)
{
    for (const auto& child : *parent.Children()) {
        if (child->Type() == type)
            blocks.push_back(child);
        // The check guards the loop above, which needs a list of children. Blocks that match are
        // searched as well.
        if (child->Children() != nullptr)
            addBlocks(*child, type, blocks);
    }
}

} // namespace

// Session is declared after the service and parameters, so they exist by the time it is made.
CTestAnalysis::CTestAnalysis(const IPageObjects* page, IRecognizerSession* recognizer)
    : Session(Service->CreateSegmentationSession(
        page, CreateRecognizedObjects(*page, nullptr, recognizer), PageParams, TableParams))
{
}

CTestAnalysis::~CTestAnalysis()
{
    ResetSettings();
}

void CTestAnalysis::AllowOnly(std::initializer_list<std::wstring_view> models)
{
    for (const std::wstring_view model : models)
        VEXO_ASSUME(std::ranges::count(allModels, model) == 1);
    for (const std::wstring_view model : allModels) {
        // Zeros are written too, so a second call replaces the first.
        const int isProhibited = std::ranges::count(models, model) == 0;
        SetSetting(L"Paginax.Segmentation\\DocumentModelGenerator", prohibitingKey(model), isProhibited);
    }
}

void CTestAnalysis::UseLegacyCompound()
{
    SetSetting(L"Paginax.Segmentation\\Logs", L"Final.UseNewCompound", 0);
}

CPtr<ILayout> CTestAnalysis::AnalyzePage() const
{
    const auto layout = CreateEmptyLayout();
    Session->AnalyzePage(nullptr, layout, nullptr);
    return layout;
}

CPtr<ILayout> CTestAnalysis::AnalyzeRegion(const CRect& rect) const
{
    const auto layout = CreateEmptyLayout();
    Session->AnalyzeRegion(Image::MakeRegion(rect), nullptr, layout, nullptr);
    return layout;
}

CPtr<ITableBlock> CTestAnalysis::AnalyzeTable(const CRect& rect) const
{
    const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    table->SetRegion(*Image::MakeRegion(rect));
    Session->AnalyzeTable(table, nullptr);
    return table;
}

CPtr<const Image::IRegion> CTestAnalysis::DetectShadow(bool byTextKernel) const
{
    const auto layout = CreateEmptyLayout();
    // The shadow comes back as the region of the layout's top block.
    Session->DetectShadow(layout, byTextKernel, nullptr);
    return layout->TopBlock().Region();
}

CPtr<ILayout> CreateEmptyLayout()
{
    return CreateObject<ILayout>(L"Folimar.Layout");
}

// The pointers are plain ones into the layout, which must outlive them.
CArray<const IBlock*> BlocksOf(const ILayout& layout, TBlockType type)
{
    CArray<const IBlock*> blocks;
    addBlocks(layout.TopBlock(), type, blocks);
    return blocks;
}

CArray<CRect> RectsOf(const ILayout& layout, TBlockType type)
{
    CArray<CRect> rects;
    for (const IBlock* block : BlocksOf(layout, type))
        rects.push_back(block->Region()->SurroundingRect());
    return rects;
}

} // namespace Paginax
