// What only the grey levels tell: the edges of tints, and where photos lie.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/objects/blobs/RunImage.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::Extraction {

class CToneMap;

// A straight step between two grounds.
struct CToneEdge {
    CRect rect;
    TAxis axis = AX_Horizontal;
    // In grey levels.
    int strength = 0;
};

// Steps whose dark side is ink are the outlines of rules and bars, and are left out.
std::vector<CToneEdge> FindToneEdges(const CToneMap& tones, const CRunImage& ink, const CPrintScale& scale);

// The steps along the four sides of a photo, where it stands out from its surroundings.
std::vector<CToneEdge> FindPhotoEdges(const CToneMap& tones, const CRect& photo);

// Areas of continuously varying tone. One that carries text may be among them.
std::vector<CPtr<Image::IRegion>> FindContinuousTones(const CToneMap& tones, const CPrintScale& scale);
// The ornamental bands that run along a whole edge of the page, as on a slide. They are grounds, whatever they show.
std::vector<CPtr<Image::IRegion>> FindEdgeBands(const CToneMap& tones);
// The rectangles of the tints that have a sharp, curved outline, as the slices of a pie chart do.
std::vector<CRect> FindCurvedTints(const CToneMap& tones, const CPrintScale& scale);

} // namespace Paginax::Extraction
