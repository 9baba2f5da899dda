// Finds the plots, diagrams and drawings of a page. Piece by piece they pass for rulings, letters and stops; only
// the whole shows what they are.
#pragma once

#include "platform/extraction/page/Rules.h"
#include "platform/extraction/page/Words.h"

namespace Paginax::Extraction {

struct CFigureMaterial {
    // The large blobs of the ink, before rules and grounds were cut out of them.
    const CBlobs& networks;
    // The dark ink after that.
    const CBlobs& blobs;
    std::span<const CRule> rules;
    // Of those blobs.
    std::span<const CWord> darkWords;
    std::span<const CWord> lightWords;
    // These may be parts of a figure, but prove none.
    std::vector<CRect> dottedRules;
    std::vector<CRect> photos;
    // Tints of a curved outline.
    std::vector<CRect> tintedShapes;
};

// Pairwise disjoint. A figure includes its labels, and no running text.
std::vector<CRect> FindFigures(const CFigureMaterial& material, const CWordStyle& style);

} // namespace Paginax::Extraction
