// Clears a scan of an open book of what belongs to the gutter and to the facing page. Doubtful objects that lie beyond
// the page's bounds or in a shadow leave the root block, and separators away from the text are deleted.
#pragma once

#include "models/pgx7/builders/ShadowZones.h"
#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CImageSource;
class CRXYCBlock;

struct CFinalShadowCleanerParams {
    // An object that more doubtful pieces than this overlap is a shadow.
    int ZonePieceThreshold = 5;
    // The unit in which a text's width is judged, in line heights.
    rational SizeRatio{ 3, 1 };
    // The tolerance at edges, and the least line height.
    int MarginTolerance;

    CFinalShadowCleanerParams();
};

class CFinalShadowCleaner {
public:
    // `pageObjects` are those outside the block tree: the shadows are among them, and the removed objects join them.
    CFinalShadowCleaner(
        const CFinalShadowCleanerParams& params, CImageObjectList& pageObjects, const CImageSource& imageSource);

    // Call it once.
    void Clean(CRXYCBlock* root);

private:
    static constexpr CRect unbounded{ INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX };

    const CFinalShadowCleanerParams params;
    const CImageSource& imageSource;
    CImageObjectList& pageObjects;
    CShadowZones shadowZones;
    // Around the plain, well-formed objects.
    CRect steadyTextRect = unbounded;
    // The page without what lies beyond its shadows.
    CRect bounds = unbounded;
    // Of a typical paragraph.
    int referenceWidth = 0;

    CRect imageRect() const;
    CRect defineShureRect(const CImageObjectList& objects) const;
    void defineBounds(const CRXYCBlock& root, const CRect& sureRect);
    void defineSteadyTextRect(const CImageObjectList& objects);
    void fillShadowZoneContainer(const CImageObjectList& objects);
    void cleanText(CImageObjectList& objects);
    void cleanSeparators(CImageObjectList& separators) const;

    bool isInShadowZone(const CImageObject& object) const;
    bool isMarginalObject(const CImageObject& object) const;
    bool isSuspiciousObject(const CImageObject& object, const CSRect& objectsRect) const;
    bool isSuspiciousPicture(const CImageObject& picture, const CSRect& objectsRect) const;
    bool isSuspiciousParagraph(const CImageObject& paragraph, const CSRect& objectsRect) const;
    bool isExposed(const CImageObject& object, int lineHeight, const CSRect& objectsRect) const;
};

} // namespace Pgx7
