/*
 * Checks that a table object takes over its structure's quality and the extent of its captions
 * only in Update. Until then the quality is undefined, and a new header makes the structure
 * unavailable.
 */
#include "elements/tables/structure/TableDocumentModelObject.h"

#include "support/Matchers.h"

namespace Paginax {
namespace {

TEST(TableDocumentModelObject, TakesInItsCaptionsOnUpdate)
{
    const CSRect rect(100, 100, 700, 400);
    const auto structure = MakeObject<CTableStructure>(rect, 20, TSM_General, MakeObject<CLineFragments>(),
        CArray<CStrip>(), CArray<CStrip>(), nullptr, nullptr, nullptr, nullptr, 300);
    const auto table = CTableDocumentModelObject::CreateObject(structure, CQuality(800));
    EXPECT_EQ(table->GetQuality(), UndefinedQuality);
    table->Update();
    EXPECT_EQ(table->GetQuality(), CQuality(800));

    const auto header = CParagraphDocumentModelObject::CreateObject();
    header->SetRect({ 50, 40, 500, 80 });
    table->SetHeader({ header });
    // Setting a header makes the earlier update stale, so reading the structure throws until the
    // next one.
    EXPECT_THROW(table->GetStructure(), CInternalError);
    table->Update();
    EXPECT_EQ(table->Rect(), CSRect(50, 40, 700, 400));
    // The caption widens the object's rectangle, but not that of the structure inside it.
    EXPECT_EQ(table->GetStructure().Rect, rect);
}

TEST(TableDocumentModelObject, WithoutAStructureCannotBeUpdated)
{
    // Creation accepts a null structure; the error comes only with the update.
    const auto table = CTableDocumentModelObject::CreateObject(nullptr, CQuality(800));
    EXPECT_THROW(table->Update(), CInternalError);
}

} // namespace
} // namespace Paginax
