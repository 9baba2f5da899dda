#include "platform/extraction/services/Measures.h"

#include <paginax/platform/layout/Classification.h>

namespace Paginax {
namespace {

using Services::CRamp;

// A cell is about as large as a letter of body text; letters beyond the limit are artwork.
constexpr CFeatureSettings featureSettings{ .CellSize = 6, .MaxLetterSize = 48 };

// Even a sparse drawing touches some of its cells. The share of all cells.
constexpr CRamp contentShare{ 0.005, 0.04 };
// Flat ink alone is a blot or a margin; a picture has detail in it. The share of the cells that are not blank.
constexpr CRamp detailShare{ 0.08, 0.25 };
// Charts and diagrams have labels, so only a clear majority of letters makes text. Of the cells with detail.
constexpr CRamp freedomFromText{ 0.8, 0.5 };
constexpr CRamp freedomFromMargin{ 0.9, 0.3 };
// To the general classifier text is a poor picture, but a better one than blank paper.
constexpr CQuality textAsPictureQuality{ 300 };

CQuality nonTextQuality(const CObjectFeatures& features)
{
    const double detail = features.TextShare + features.GraphicsShare + features.ToneShare;
    return freedomFromText.At(detail > 0 ? features.TextShare / detail : 0);
}

CQuality contentQuality(const CObjectFeatures& features)
{
    const double detail = features.TextShare + features.GraphicsShare + features.ToneShare;
    if (detail == 0)
        return WorstQuality;
    return contentShare.At(detail) * detailShare.At(detail / (detail + features.SolidShare))
        * freedomFromMargin.At(features.MarginLikeness);
}

class CPictureFeaturesClassifier final : public IClassifier {
public:
    explicit CPictureFeaturesClassifier(TClassifierType type)
        : type(type)
    {
    }

    CFeatureSettings FeatureSettings() const override { return featureSettings; }
    bool HasClass(TObjectClass objectClass) const override
    {
        return objectClass == OC_Picture || objectClass == (type == CLT_General ? OC_Background : OC_Text);
    }
    CClassificationTarget CreateTarget(TObjectClass objectClass) const override
    {
        VEXO_ASSUME(HasClass(objectClass));
        return { objectClass };
    }
    CQuality EstimateQuality(const CClassificationTarget& target, const CObjectFeatures& features) const override
    {
        const CQuality picture = type == CLT_General
            ? contentQuality(features) * nonTextQuality(features).Softened(textAsPictureQuality)
            : nonTextQuality(features);
        return target.Class == OC_Picture ? picture : picture.Complement();
    }

private:
    const TClassifierType type;
};

} // namespace

CPtr<const IClassifier> CreatePictureClassifier(TClassifierType type)
{
    VEXO_ASSUME(type == CLT_General || type == CLT_AgainstText);
    return MakeObject<CPictureFeaturesClassifier>(type);
}

} // namespace Paginax
