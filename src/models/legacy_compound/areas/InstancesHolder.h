// Has regions analysed by nested competitions, and remembers every answer, failures too: hypotheses share most of their
// areas, and the strategies try the same regions again and again.
#pragma once

#include "framework/DocumentModelContext.h"
#include "framework/DocumentModelInstance.h"

#include <paginax/platform/base/Map.h>

namespace Paginax::Legacy {

// An area that no model reads so well has no place in a compound page.
inline constexpr CQuality MinAreaQuality{ 512 };

class CInstancesHolder {
public:
    // Borrows the context.
    explicit CInstancesHolder(const CDocumentModelContext& context)
        : context(context)
    {
    }

    const CDocumentModelContext& Context() const { return context; }

    // The best instance whose sorting quality reaches the minimum, or null.
    CPtr<const CDocumentModelInstance> generateInstance(const Image::IRegion* region, const CDocumentModels& models,
        CQuality minQuality = MinAreaQuality, bool inverted = false);

private:
    struct CRequest {
        CSRect Rect;
        CPtr<const Image::IRegion> Region;
        CDocumentModels Models;
        CQuality Quality;
        bool IsInverted;

        size_t HashKey() const;
        bool operator==(const CRequest& other) const;
    };
    struct CRequestHash {
        size_t operator()(const CRequest& request) const { return request.HashKey(); }
    };

    const CDocumentModelContext& context;
    CMap<CRequest, CPtr<const CDocumentModelInstance>, CRequestHash> instances;

    CPtr<const CDocumentModelInstance> runCompetition(const CRequest& request) const;
};

} // namespace Paginax::Legacy
