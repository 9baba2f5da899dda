// The judgements that the compound model passes on the areas of its tree.
#pragma once

#include "models/compound/areas/PageArea.h"

namespace Paginax {

// Recomputes what can still be reached in every area of the subtree.
void UpdateQualities(CPageArea& area);
// Of a subtree whose leaves are final.
CQuality CalcEstimatedQuality(const CPageArea& area);
// What the area is worth unsplit: its instance's quality, and at least what the older engine will make of it.
CQuality UnsplitQualityOf(const CPageArea& area);

// A model has read the area so well that it need not be split.
bool IsModelInstance(const CPageArea& area);
// One picture, or complex pictures.
bool IsPictureInstance(const CDocumentModelInstance* instance);
// For a picture split with final children: the one picture had swallowed a sizable part that is none.
bool IsOverbuildedPicture(const CPageArea& area, const Folimar::IPageObjects& pageObjects);

} // namespace Paginax
