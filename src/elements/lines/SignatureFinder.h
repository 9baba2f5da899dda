// Finds handwritten signatures: large, sparse objects that are not text, with the small strokes around them.
//
//     CList<CSignature> signatures;
//     CSignatureFinder{ objects, kernelHeight, densityLimit, rect, textRegion }.Find(signatures);
#pragma once

#include <paginax/platform/base/List.h>
#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Image {
class IRegion;
}

namespace Paginax {

class IExtractedObjects;

class CSignature : public CListNode<CSignature>, public CRectangularArea {
public:
    explicit CSignature(bool isBigObject);
    CSignature(const CSignature&) = delete;
    ~CSignature() override;

    // The union of its objects.
    const Image::IRegion* GetRegion() const { return region.Ptr(); }
    std::int64_t GetBlackArea() const { return blackArea; }
    // The best text quality among its objects.
    CQuality GetQuality() const { return quality; }
    // It began as an object large enough to be a signature by itself.
    bool IsBigObject() const { return isBigObject; }

    void AddObject(const Image::IRegion* objectRegion, CQuality objectQuality, std::int64_t objectBlackArea);
    void Merge(const CSignature& other);

private:
    const CPtr<Image::IRegion> region;
    std::int64_t blackArea = 0;
    CQuality quality = WorstQuality;
    const bool isBigObject;
};

// The client fills all the fields; the pointers are borrowed and must not be null.
struct CSignatureFinder {
    const IExtractedObjects* extractedObjects = nullptr;
    // Of the main text, in pixels.
    int kernelHeight = 0;
    // The share of black in a rectangle from which an object is too dense for a signature.
    rational densityLimit;
    // Where to search.
    CSRect rect;
    // An object whose rectangle lies wholly in here is never taken.
    const Image::IRegion* signatureFreeRegion = nullptr;

    // Replaces the list's content. Finds nothing where there are very many candidates.
    void Find(CList<CSignature>& signatures) const;

private:
    CList<CSignature> findBigObjects() const;
    void addNeighboringSmallObjects(CList<CSignature>& signatures) const;
    CPtr<Image::IRegion> findSignatureZone(const CList<CSignature>& seeds) const;
    void addNeighborsOfRect(const CSRect& zone, CList<CSignature>& signatures) const;
    void filterSignatures(CList<CSignature>& signatures) const;
    bool isAdmitted(const CSRect& objectRect) const;
    bool isSparse(std::int64_t blackArea, const CSRect& objectRect) const;
};

} // namespace Paginax
