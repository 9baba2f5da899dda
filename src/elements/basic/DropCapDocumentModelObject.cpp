/*
 * Gathers the word fragments of a drop cap and widens its rectangle to cover each one, with ids
 * drawn from one counter that all drop caps share.
 */
#include "elements/basic/DropCapDocumentModelObject.h"

#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {

static CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CDropCapDocumentModelObject::CDropCapDocumentModelObject()
    : CDocumentModelObject(DMOT_DropCap, uniqueIdGenerator.GetNextId())
{
}

CPtr<CDropCapDocumentModelObject> CDropCapDocumentModelObject::CreateObject()
{
    return MakeObject<CDropCapDocumentModelObject>();
}

void CDropCapDocumentModelObject::AddWordFragment(const CWordFragment* wordFragment)
{
    VEXO_ASSUME(wordFragment != nullptr);
    wordFragments.emplace_back(wordFragment);
    SetRect(Rect() | wordFragment->Rect());
}

const CArray<CPtr<const CWordFragment>>& CDropCapDocumentModelObject::GetWordFragments() const
{
    // The fragments may be read only while isUpdated holds; AddWordFragment leaves that flag
    // alone.
    VEXO_ASSUME(isUpdated);
    return wordFragments;
}

} // namespace Paginax
