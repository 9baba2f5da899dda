// Decides what the small objects on a large picture are: among real lines of text they are marked as text in a
// picture, and otherwise they are noise and are taken out.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularAreasMapBody.h>

namespace Pgx7 {

struct CPictureBorderCleanerParams {
    // With fewer lines than this, and more than so many fragments for each, the fragments are a scatter.
    int MaxTextLines = 6;
    int FragmentsPerLine = 5;
    // Both sides of a picture must exceed it.
    int MinPictureSize;
    // How far the noise may stick out of the picture.
    int BorderMarginX;
    int BorderMarginY;

    CPictureBorderCleanerParams();
};

class CPictureBorderCleaner {
public:
    // The noise is appended to `removed`.
    explicit CPictureBorderCleaner(CImageObjectList& removed, const CPictureBorderCleanerParams& params = {})
        : params(params)
        , removed(removed)
    {
    }

    // The list is ordered by top.
    void Clean(CImageObjectList& objects);

private:
    const CPictureBorderCleanerParams params;
    CImageObjectList& removed;

    void clean(const CImageObject& picture);
};

// Whether the rectangle noticeably overlaps a dense part of a picture, and does not just hold it.
bool LiesOnDensePart(const CSRect& rect, const CImageObject& part);

// The parts of a picture, found by where they lie, so that a picture made of many pieces is not walked whole for each
// object on it. The picture must not change while they are asked.
class CPictureParts {
public:
    explicit CPictureParts(const CImageObject& picture);

    // Whether the object lies on a dense part of the picture, or between two parts in its rows; a picture without
    // parts is held by any object that overlaps it.
    bool HoldObject(const CImageObject& object) const;

private:
    const CImageObject& picture;
    Paginax::CRectangularAreasMapBody index;

    const CImageObject& partAt(int number) const;
};

} // namespace Pgx7
