// Finds the column of line numbers in a margin of legal paper: the rightmost peak in the profile of what lies there.
#pragma once

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CNumberingColumnFinder {
public:
    CNumberingColumnFinder(const IExtractedObjects& objects, int lineHeight)
        : objects(objects)
        , lineHeight(lineHeight)
    {
    }

    // Empty when there is none. With `checkGaps` nothing else may stand within a line height of it.
    CSRect findNumberingColumn(const CSRect& zone, bool checkGaps) const;

private:
    using CProfile = CArray<int>;

    const IExtractedObjects& objects;
    const int lineHeight;

    CArray<const CPageObject*> objectsInside(const CSRect& rect) const;
    CProfile fillHistogram(const CSRect& zone) const;
    CSRect analyzeHistogram(const CProfile& profile, const CSRect& zone, bool checkGaps) const;
    std::optional<int> findRightPeak(const CProfile& profile) const;
    int findLeftBorder(const CProfile& profile, int peak) const;
    int findRightBorder(const CProfile& profile, int peak) const;
    CSRect adjustNumberingColumnTopAndBottom(const CSRect& column) const;
};

} // namespace Paginax
