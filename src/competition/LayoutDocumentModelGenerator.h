// Turns the allowed models of a context into a competition.
//
// The models fall into four groups: spreads, shadowed pages, single pages, and the last resort. The first group that
// has an allowed model competes here, together with a nested layout generator for the models that are left:
//
//     { two pages, { shadow, legal paper, { running titles, compound page, ..., text only, { older engine } } } }
//
// All share one XY-cut page. The comparators decide which instance is preferred, and a generator that is sure of its
// result stops or pauses the others.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "framework/Competition.h"

namespace Paginax {

class CLayoutDocumentModelGenerator : public COrDocumentModelGenerator {
public:
    // Without a page it builds one, unless the context is in text extraction mode.
    explicit CLayoutDocumentModelGenerator(const CRxycPage* page);

protected:
    void DoInitialize() override;
    void AddInstance(CPtr<CDocumentModelInstance> instance) override;
    bool OnAprioryCompareGenerators(
        const CDocumentModelGenerator* first, const CDocumentModelGenerator* second) const override;
    void OnGeneratorRan(const CDocumentModelGenerator* generator, const CDocumentModelInstance* instance) override;

private:
    CPtr<const CRxycPage> rxycPage;
    std::unique_ptr<IInstancesComparator> comparator;

    // These strike the models that they add from the context, and tell whether there were any.
    bool addMultiplePagesGroup(CDocumentModelContext& context);
    bool addShadowPageGroup(CDocumentModelContext& context);
    bool addSinglePageGroup(CDocumentModelContext& context);
    bool addModel(TDocumentModels model, CDocumentModelContext& context);
    void addNestedLayout(const CDocumentModelContext& context);
};

} // namespace Paginax
