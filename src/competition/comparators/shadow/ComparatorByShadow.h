// Judges a shadow instance by the blocks that the other instance has in its shadow: garbage, noise and what reaches off
// the page count for it; real text, pictures and charts against it. A positive bonus or penalty favours the shadow.
#pragma once

#include "competition/comparators/Comparators.h"
#include "competition/comparators/shadow/ShadowRegionMeasures.h"

namespace Paginax {

class CFoundTableBlock;
class CSeparatorVariant;

class CDocumentModelInstancesComparatorByShadow : public CMutualComparator {
public:
    explicit CDocumentModelInstancesComparatorByShadow(const CDocumentModelContext& context);

private:
    // The pair under comparison.
    struct CPair {
        const CDocumentModelInstance& Other;
        int LineHeight;
        CPtr<const Image::IRegion> PageRegion;
        // What the shadow instance keeps.
        CPtr<const Image::IRegion> BasicRegion;
        // The other's text, table and chart blocks.
        CPtr<const Image::IRegion> TextRegion;
        // Around the basic region and all words and separators.
        CSRect ObjectsRect;
    };

    // Halftone grounds: specks in a table on one of them are no sign of shadow.
    const CPtr<const Image::IRegion> imageZonesRegion;
    mutable CShadowRegionMeasures measures;

    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
    int layoutInShadowBonus(const CPair& pair, const Image::IRegion& basicObjects) const;
    CSRect calculateObjectsRect(const CSRect& basicRect) const;
    CArray<const CWordFragment*> findWords(const CSRect& rect) const;
    bool isFakeBlock(const CPair& pair, const CFoundBlock& block) const;
    int tableObjectsPenalty(const CFoundBlock& table, const Image::IRegion* region) const;

    // Blocks that lie in the shadow as a whole
    int blockIsInShadowBonus(const CPair& pair, const CFoundBlock& block) const;
    int calcTextBlockInShadowBonus(const CPair& pair, const CFoundTextBlock& block) const;
    int calcTableBlockInShadowBonus(const CPair& pair, const CFoundBlock& block) const;
    int calcPictureBlockInShadowBonus(const CPair& pair, const CFoundPictureBlock& block) const;
    int chartBlockInShadowBonus(const CPair& pair, const CFoundBlock& block) const;
    bool isGarbageBetweenBlockAndText(const CPair& pair, const CSRect& blockRect) const;
    bool isPartOfWordFragment(const CBlackSeparator& separator) const;
    int blockInShadowRegionPenalty(const CPair& pair, const CFoundTextBlock& block) const;
    int blockPenaltyForSeparators(const Image::IRegion& region) const;

    // Blocks that reach into it
    int partBlockInShadowBonus(const CPair& pair, const CFoundBlock& block, const Image::IRegion* shadowPart) const;
    int partTextBlockInShadowBonus(const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* shadowPart,
        const CArray<CSeparatorVariant>& separators) const;
    // Positive when the block's lines run on into the shadow; negative when noise is glued to them.
    int sideLineEndsQuality(const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* shadowPart) const;
    int estimateLinePartsFromSide(
        const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* sideRegion, int sideX) const;
    int estimateLineWordsFromRegion(const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* sideRegion,
        int sideX, const CLineDocumentModelObject& line) const;
};

} // namespace Paginax
