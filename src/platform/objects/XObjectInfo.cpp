/*
 * Fills the records that tie page objects to their source: an object id, to which some kinds add a
 * text range, an image or a range of vector operations. Nearly all of it is plain storage;
 * GetOperations alone computes something.
 */
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {

CXSourceObjectInfo::CXSourceObjectInfo(int objectId)
    : objectId(objectId)
{
}

CXTextRunObjectInfo::CXTextRunObjectInfo(int objectId, int start, int end, TXTextOrientation orientation)
    : CXSourceObjectInfo(objectId)
    , start(start)
    , end(end)
    , orientation(orientation)
{
}

CXRasterImageObjectInfo::CXRasterImageObjectInfo(int objectId, const IDocumentImage* image)
    : CXSourceObjectInfo(objectId)
    , image(image)
{
}

CXVectorImageObjectInfo::CXVectorImageObjectInfo(int objectId, const IVectorImage* image, int first, int end)
    : CXSourceObjectInfo(objectId)
    , image(image)
    , first(first)
    , end(end)
{
}

// Gives the operations from first up to, not including, end. A null image or an empty range leaves
// the list empty, whatever it held before.
void CXVectorImageObjectInfo::GetOperations(CArray<CVectorImageOperation>& operations) const
{
    operations.clear();
    if (image == nullptr || first >= end)
        return;
    CArray<CVectorImageOperation> all = image->Operations();
    VEXO_ASSUME(first >= 0 && end <= SizeOf(all));
    // The tail goes first, while end still counts from the front: of 8 operations with first 2 and
    // end 5, five stay, then three.
    all.resize(end);
    all.erase(all.begin(), all.begin() + first);
    operations = std::move(all);
}

CXShadingImageObjectInfo::CXShadingImageObjectInfo(int objectId)
    : CXSourceObjectInfo(objectId)
{
}

CXVectorObject::CXVectorObject(const CSRect& rect, TXVectorObjectKind kind, CImageInfos imageInfos)
    : CPageObject(rect)
    , kind(kind)
    , imageInfos(std::move(imageInfos))
{
}

} // namespace Paginax
