/*
 * Swaps the axes of components and rules so that GroupWords, which chains glyphs along rows, finds
 * columns, then builds fragments from the untransposed components.
 */
#include "platform/extraction/page/VerticalWords.h"

#include "platform/extraction/page/InkLayer.h"

#include <numeric>

namespace Paginax::Extraction {

CArray<CPtr<const CWordFragment>> RegroupVertically(
    std::span<const CWordFragment* const> words, std::vector<CRect> rules, const CWordStyle& style)
{
    for (CRect& rule : rules)
        rule.Transpose();

    CArray<CPtr<const CWordFragment>> fragments;
    // Inverted and plain ink take separate passes, so no word mixes the two.
    for (const bool isInverted : { false, true }) {
        CArray<CPtr<const CRasterComponent>> components;
        std::vector<CBlob> blobs;
        for (const CWordFragment* word : words) {
            if (word->IsInverted() != isInverted || word->HasKind(WFK_Picture))
                continue;
            for (const auto& component : word->RasterInfo()->Components()) {
                // Both arrays must grow in step, because a grouped word's blob numbers also pick
                // its components.
                components.push_back(component);
                blobs.push_back(CBlob{ component->Rect(), component->Statistics() }.Transposed());
            }
        }
        std::vector<int> members(blobs.size());
        std::iota(members.begin(), members.end(), 0);
        // Specks and dirt that GroupWords drops end up in no fragment.
        for (const CWord& word : GroupWords(blobs, members, rules, style))
            fragments.push_back(CreateWordFragment(word, components, isInverted, AX_Vertical));
    }
    return fragments;
}

} // namespace Paginax::Extraction
