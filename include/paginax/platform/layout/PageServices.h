// Judgements of a page as a whole and of its finished blocks: spreads, orientation, inversion.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/layout/Orientation.h>
#include <paginax/platform/objects/Quality.h>

class IRecognizerParams;
class IRecognizerSession;

namespace Image {
class IRegion;
}

namespace Folimar {
class IPageObjects;
class ITableBlock;
class ITextBlock;
} // namespace Folimar

namespace Paginax {

class IExtractedObjects;
class IObjectsExtractionParams;

// "Paginax.DoublePageSplitDetectionParams": what may show the fold. Both are off on a new object.
class IDoublePageSplitDetectionParams : public virtual IObject {
public:
    virtual bool ShouldSplitByGap() const = 0;
    virtual void SetSplitByGap(bool value) = 0;
    virtual bool ShouldSplitByShadow() const = 0;
    virtual void SetSplitByShadow(bool value) = 0;
};

// "Paginax.OrientationDetectionParams": what text may be besides upright lines. Both are off on a new object.
class IOrientationDetectionParams : public virtual IObject {
public:
    // Columns of upright CJK characters. Asked for text blocks only.
    virtual bool ShouldDetectVerticalText() const = 0;
    virtual void SetDetectVerticalText(bool value) = 0;
    // Lines turned by a quarter. Asked for text blocks and for cells.
    virtual bool ShouldDetectRotation() const = 0;
    virtual void SetDetectRotation(bool value) = 0;
};

// The fold between the two pages of a spread, in the coordinates of the page objects.
class IDoublePageSplit : public virtual IObject {
public:
    // 768 or more only when sure.
    virtual CQuality Quality() const = 0;
    // The band in which the fold runs; the left bound is not greater than the right one.
    virtual int LeftBound() const = 0;
    virtual int RightBound() const = 0;
    // The reading-order value: whether the page objects show the spread with its sides exchanged.
    virtual bool AreSidesExchanged() const = 0;
};

struct CPageRects {
    CRect First; // the left one
    CRect Second;
};

// The page services' one worker: the processor, the page-analysis object and the detector.
class IPageProcessor : public virtual IObject {
public:
    // Null when the page is no spread. The orientation is that of the spread in the page objects.
    virtual CPtr<const IDoublePageSplit> DetectDoublePageSplit(const Folimar::IPageObjects& pageObjects,
        const Folimar::IOrientation& orientation, const IDoublePageSplitDetectionParams& params) const = 0;
    // Divides a rectangle at the fold; a side that it does not reach gets the zero rectangle.
    virtual CPageRects GetPageRects(const IDoublePageSplit& split, const CRect& rect) const = 0;
    // The reading order: whether the page of the first rectangle is read before that of the second.
    virtual bool IsFirstPageReadFirst(const Folimar::ITextOrientation& first, const Folimar::ITextOrientation& second,
        const IObjectsExtractionParams& params, bool areSidesExchanged) const = 0;
    // Whether the objects are those of one page alone. Strictly, not even a doubtful fold may show.
    virtual bool IsSinglePage(const IExtractedObjects& objects, bool isStrict) const = 0;

    // Of a region in the coordinates of the objects. Never unknown.
    virtual Folimar::TInversionType DetectInversion(
        const Image::IRegion& region, const IExtractedObjects& objects) const = 0;

    // These three leave known values and cleared pending flags in the text block, or in that of every cell.
    virtual void DetectOrientation(const Folimar::IPageObjects& pageObjects, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session, Folimar::ITextBlock& block) const = 0;
    virtual void DetectCellsOrientation(const Folimar::IPageObjects& pageObjects,
        const IRecognizerParams& recognizerParams, const IOrientationDetectionParams& params,
        IRecognizerSession& session, Folimar::ITableBlock& table) const = 0;
    virtual void DetectCellsInversion(const Folimar::IPageObjects& pageObjects, Folimar::ITableBlock& table) const = 0;
};

// "Paginax.PageServices"
class IPageServices : public virtual IObject {
public:
    virtual CPtr<const IPageProcessor> Processor() const = 0;
};

// The processor of page services newly created by name. Never null.
CPtr<const IPageProcessor> CreatePageProcessor();

} // namespace Paginax
