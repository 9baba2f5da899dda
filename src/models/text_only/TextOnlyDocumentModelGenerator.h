// The plainest reading of a region: words become lines, pictures are found between them, and the lines are grouped into
// blocks of free text. Runs once, and always yields an instance.
#pragma once

#include "framework/DocumentModelGenerator.h"
#include "models/text_only/TextOnlyDocumentModelInstance.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CBlackSeparator;

class CTextOnlyDocumentModelGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_TextOnly; }

protected:
    void DoInitialize() override { }
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override { return BestQuality; }

private:
    using CWords = CArray<const CWordFragment*>;
    using CLines = CArray<CPtr<const CLineFragment>>;
    // What neither a line nor a block may cross.
    using CAnchors = CArray<const CRectangularArea*>;
    using CPictures = CTextOnlyDocumentModelInstance::CPictures;

    bool isSparseVerticalText() const;
    CWords calcFilteredWordFragments() const;
    CAnchors getAnchors(const CWords& words) const;
    void buildLineFragments(const CAnchors& anchors, const CWords& words, CLines& lines) const;
    CPictures extractPictures(const CLines& lines) const;
    CArray<const CBlackSeparator*> fillBlackSeparators() const;
    CPtr<CDocumentModelInstance> createInstance(const CLines& lines, const CAnchors& anchors, CPictures pictures) const;
};

} // namespace Paginax
