/*
 * Finds the structure of a single table in a region given in image coordinates. The rectangle
 * around the region is moved to the objects' page, its line fragments feed the analyzer, and the
 * best structure becomes a document object from which a layout creator makes the table block.
 */
#include "service/SegmentationSession.h"

#include "elements/tables/structure/TableDocumentModelObject.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "found/FoundTableBlock.h"
#include "output/FoundLayoutCreator.h"

namespace Paginax {

CPtr<const CFoundTableBlock> CSegmentationSession::doAnalyzeTable(const Image::IRegion& region) const
{
    const IExtractedObjects* objects = pageObjects->ExtractedObjects();
    const IObjectsExtractionParams* params = pageObjects->ExtractionParams();
    // Cut to the image before the move and to the objects' page after it. A region wholly outside
    // either leaves nothing, and the next check raises the error.
    const CSRect rect =
        CSRect(pageObjects->FromImage(region.SurroundingRect() & pageObjects->ImageRect())) & objects->PageRect();
    check(!rect.IsEmpty(), ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE);

    const auto lines = CTableAnalyzer::BuildLineFragments(rect, objects, params);
    const CTableAnalyzer analyzer(rect, pageObjects, params, false, lines.Horizontal, lines.Vertical);
    const auto structure = analyzer.Analyze(calculateAllowedTableModels(), false);
    check(structure != nullptr, ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE);

    const auto table = CTableDocumentModelObject::CreateObject(structure, BestQuality);
    table->Update();
    CFoundLayoutCreator creator(pageObjects, tableParams);
    creator.AddObject(table, Image::MakeRegion(rect));
    const auto blocks = creator.GetLayout()->Leaves();
    // One object was added, so exactly one leaf is expected, and it must be a table.
    VEXO_ASSUME(blocks.size() == 1);
    return CheckCast<CFoundTableBlock>(blocks.front());
}

CTableStructureModels CSegmentationSession::calculateAllowedTableModels() const
{
    return CTableAnalyzer::GetAllowedTableModels(tableParams, false);
}

} // namespace Paginax
