// How much a rectangle looks like a column of line numbers. An empty rectangle is best.
#pragma once

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/Quality.h>

namespace Paginax {

class CLineNumbersColumnQualityCalculator {
public:
    // The page objects are borrowed.
    CLineNumbersColumnQualityCalculator(const Folimar::IPageObjects* pageObjects, bool isRightToLeft)
        : pageObjects(pageObjects)
        , isRightToLeft(isRightToLeft)
    {
    }

    // By the number of lines and the share of numbers among the words. Best when there is no recogniser.
    CQuality GetQualityByRecognition(const CSRect& rect, const Folimar::IRecognizedObjects* recognized) const;
    // By how even the lines' heights and steps are, and how few rules lie between them.
    CQuality GetQualityWithoutRecognition(const CSRect& rect) const;

private:
    const Folimar::IPageObjects* const pageObjects;
    const bool isRightToLeft;

    CArray<CSRect> extractLines(const CSRect& rect) const;
    CQuality calcPenaltyHorzSeparators(const CSRect& rect, int medianHeight) const;
};

} // namespace Paginax
