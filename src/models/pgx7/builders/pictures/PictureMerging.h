// Operations on pictures that both the merge passes and the filters use.
#pragma once

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {

// Gives an object without a region a convex one.
void EnsureRegion(CImageObject& object);
// How much of a table or a chart, or of the lines of a text, the picture's region covers.
int64_t CoveredContentArea(const CImageObject& picture, const CImageObject& content);
// The picture takes in the other's rectangle, region and parts.
void mergePictures(CImageObject& picture, std::unique_ptr<CImageObject> other);
// Puts a picture of the same children in a paragraph's place in its list, and answers it. Anything else stays.
CImageObject* replaceParagraphByPicture(CImageObject* object);

} // namespace Pgx7
