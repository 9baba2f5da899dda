// Reads a region as two to eight parallel text columns, with incuts and with strips above and below them.
//
// It takes three roads in turn: it reads the columns off the XY-cut coverage, has them traced through the white space,
// and forces them at equal divisions. Each step goes on to the next instance.
#pragma once

#include "framework/DocumentModelGenerator.h"

#include <optional>

namespace Paginax {

class CMultyColumnDocumentModelGenerator : public CDocumentModelGenerator {
public:
    CMultyColumnDocumentModelGenerator();
    ~CMultyColumnDocumentModelGenerator() override;

    std::optional<TDocumentModels> GetModel() const override { return DM_MultyColumn; }
    // Whatever other models are allowed.
    bool IsIdentical(const CDocumentModelGenerator* other) const override;

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    struct CState;

    // What the roads share.
    std::unique_ptr<CState> state;
    // The context's region within the bounds of its text.
    CPtr<const Image::IRegion> region;
    // Of the next hypothesis.
    int columnCount = -1;
    bool isCoverageRoadFinished = false;
    bool isDivisionGraphTried = false;
    bool isGoodEnoughFound = false;

    CPtr<CDocumentModelInstance> generateOnRxyc();
    CPtr<CDocumentModelInstance> generateForce();
};

} // namespace Paginax
