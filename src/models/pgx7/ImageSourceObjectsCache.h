// The reduced image and its objects for every page met in one analysis, shared by all generations on that page.
#pragma once

#include "models/pgx7/objects/ImageSourceObjects.h"

#include <paginax/platform/layout/PageObjects.h>

namespace Pgx7 {

struct CObjects {
    std::unique_ptr<CImageSource> ImageSource;
    std::unique_ptr<CImageSourceObjects> SourceObjects;
};

class CImageSourceObjectsCache {
public:
    using CRequest = CPtr<const Folimar::IPageObjects>;

    static CRequest CreateRequest(const Folimar::IPageObjects* pageObjects) { return pageObjects; }

    void Initialize();
    void CleanUp();
    bool IsInitialized() const { return isInitialized; }

    // The id of the entry for the same page objects, or NotFound.
    int Find(const CRequest& request) const;
    // The id of a new entry with an empty record.
    int Add(const CRequest& request);
    const CRequest& Request(int id) const { return At(entries, fromIdToIndex(id))->Request; }
    const CObjects& Get(int id) const { return At(entries, fromIdToIndex(id))->Objects; }
    CObjects& GetForModification(int id) { return At(entries, fromIdToIndex(id))->Objects; }

private:
    struct CData {
        CRequest Request;
        CObjects Objects;
    };

    bool isInitialized = false;
    CPointerArray<CData> entries;

    // Two requests for the same page objects.
    bool areEqualRequests(const CRequest& first, const CRequest& second) const { return first == second; }
    // An id is the index of its entry.
    static int fromIdToIndex(int id) { return id; }
    static int fromIndexToId(int index) { return index; }
};

} // namespace Pgx7
