// Turns what a hypothesis holds into a found layout. Blocks stand in the order in which things are added; what makes
// several blocks, such as a table with its caption, gets a container of its own.
//
//     CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
//     creator.AddObject(column, GetRegion());
//     return creator.GetLayoutRW();
#pragma once

#include "found/FoundLayout.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CDocumentModelObject;
class CTableOfContentsDocumentModelObject;
class CTableStructure;
class CTextColumnDocumentModelObject;

class CFoundLayoutCreator {
public:
    class CBlocksAdder;

    // How the blocks gathered in a container of their own join another container.
    enum TOptimizationMode {
        // The container goes in whole only when it holds two blocks or more; else its block goes in alone.
        OM_FlattenSmall,
        // Its blocks go in one by one.
        OM_Flatten,
        // The container goes in whole.
        OM_Keep,
    };

    CFoundLayoutCreator(const Folimar::IPageObjects* pageObjects, const ITableAnalysisParams* tableParams);

    // Any object but a line or a drop cap, clipped to the region.
    void AddObject(const CDocumentModelObject* object, const Image::IRegion* region);
    // Shares the other layout's blocks. Several of them stay in their container unless they are to be flattened.
    void AddLayout(const CFoundLayout* other, bool flatten);
    void AddChildBlock(CFoundBlock* block);
    // Something of the text must lie in the clip region.
    void AddTextRegion(const Image::IRegion* textRegion, const Image::IRegion* clipRegion,
        Folimar::TInversionType inversion, TFoundTextBlockRole role, bool hidden);
    void AddPictureRegion(const Image::IRegion* pictureRegion, const Image::IRegion* clipRegion, bool background);

    const CFoundLayout* GetLayout() const { return layout; }
    CPtr<CFoundLayout> GetLayoutRW() { return layout; }

private:
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const ITableAnalysisParams> tableParams;
    const CPtr<CFoundLayout> layout = MakeObject<CFoundLayout>();

    void addGroup(CFoundContainerBlock& target, const Image::IRegion* clipRegion,
        const std::function<void(CBlocksAdder&)>& fill) const;
    void addObjectBlocks(const CDocumentModelObject& object, CBlocksAdder& adder) const;
    void addTextColumnBlocks(const CTextColumnDocumentModelObject& column, CBlocksAdder& adder) const;
    void addObjectWithCaptionsBlocks(const CDocumentModelObject& object, CBlocksAdder& adder) const;
    CPtr<const CTableStructure> fullyAnalyzed(const CTableStructure* table) const;
};

} // namespace Paginax
