/*
 * Answers requests to analyse a region by running a nested competition of models, and keeps each
 * answer under the full request. A request is looked up first, and only an unknown one is run and
 * stored.
 */
#include "models/legacy_compound/areas/InstancesHolder.h"

#include "framework/Competition.h"
#include "models/transformed/InvertedDocumentModel.h"

namespace Paginax::Legacy {

// The region enters only through its rectangle, so regions of different shape may share a hash.
// The equality test tells them apart.
size_t CInstancesHolder::CRequest::HashKey() const
{
    size_t hash = CombineHashes(CombineHashes(CDefaultHash<CSRect>()(Rect), Quality.Value()), IsInverted);
    for (const int model : Models)
        hash = CombineHashes(hash, model);
    return hash;
}

// Regions are compared by content and last, so separately built but equal regions share an answer.
bool CInstancesHolder::CRequest::operator==(const CRequest& other) const
{
    return Rect == other.Rect && IsInverted == other.IsInverted && Models == other.Models && Quality == other.Quality
        && Region->IsEqualTo(other.Region);
}

CPtr<const CDocumentModelInstance> CInstancesHolder::generateInstance(
    const Image::IRegion* region, const CDocumentModels& models, CQuality minQuality, bool inverted)
{
    const CRequest request{ region->Rect(), region, models, minQuality, inverted };
    // Lookup tells a stored null from a missing entry, so a failed competition is not run again.
    if (const auto* known = instances.Lookup(request))
        return *known;
    return instances.Set(request, runCompetition(request));
}

CPtr<const CDocumentModelInstance> CInstancesHolder::runCompetition(const CRequest& request) const
{
    // The region and the models are set on a copy, which leaves the borrowed context as it was for
    // later requests.
    CDocumentModelContext nested = context;
    nested.SetRegion(request.Region);
    nested.SetAllowedModels(request.Models);
    CPtr<CDocumentModelGenerator> generator;
    if (request.IsInverted) {
        nested.SetRxycPage(nullptr);
        generator = MakeObject<CInvertedLayoutDocumentModelGenerator>();
    } else {
        generator = CreateLayoutGenerator(context.GetRxycPage());
    }
    generator->Initialize(nested);
    return generator->GenerateAcceptableInstance(request.Quality);
}

} // namespace Paginax::Legacy
