// Settles the drop caps of a column once its paragraphs are built.
//
// The candidates are the drop caps that paragraphs hold and the left incuts that look like one. Those of a like height
// that are recognised well stay: each joins the paragraphs beside it into one and displaces the incuts it overlaps.
// The others become left picture incuts where there is room for one, or else give their words back.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"
#include "elements/paragraphs/TextColumnIncut.h"

#include <optional>

namespace Folimar {
class IPageObjects;
class IRecognizedObjects;
} // namespace Folimar

namespace Paginax {

class CParagraphDropCapsCorrector {
public:
    using CParagraphs = CArray<CPtr<CParagraphDocumentModelObject>>;
    using CDropCaps = CArray<CPtr<const CDropCapDocumentModelObject>>;
    using CIncuts = CArray<CTextColumnIncut>;
    using CWords = CArray<CPtr<const CWordFragment>>;

    struct CDropCapHypothesis;

    // The region is the column's.
    CParagraphDropCapsCorrector(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects, bool isRightToLeft);
    CParagraphDropCapsCorrector(const CParagraphDropCapsCorrector&) = delete;
    ~CParagraphDropCapsCorrector();

    // Allowed at first.
    void ProhibitIncutCreationByDropCaps(bool value) { isIncutCreationProhibited = value; }
    bool IsIncutCreationByDropCapsProhibited() const { return isIncutCreationProhibited; }

    // The paragraphs and the removed drop caps come from CParagraphsBuilder::Build; the drop caps and the left-over
    // words are those of its line extraction result.
    void Correct(CParagraphs& paragraphs, CDropCaps& dropCaps, const CDropCaps& removedDropCaps, CIncuts& incuts,
        CWords& wordFragments) const;

private:
    using CHypotheses = CArray<CDropCapHypothesis>;

    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const bool isRightToLeft;
    bool isIncutCreationProhibited = false;

    CHypotheses createDropCapHypotheses(const CParagraphs& paragraphs, const CIncuts& incuts) const;
    void fillDropCapHypotheses(const CIncuts& incuts, const CParagraphs& paragraphs, CHypotheses& hypotheses) const;
    int buildDropCapHypothesis(
        const CParagraphs& paragraphs, int cursor, const CTextColumnIncut& incut, CDropCapHypothesis& hypothesis) const;
    CWords findDropCapWords(const CWords& words, const CParagraphDocumentModelObject& paragraph) const;
    CHypotheses classifyAndFilterDropCapHypotheses(CHypotheses& hypotheses) const;
    void classifyDropCapsByRecognition(CHypotheses& hypotheses) const;
    void createTextColumnIncutsByDropCaps(const CHypotheses& rejected, const CParagraphs& paragraphs,
        CDropCaps& dropCaps, CIncuts& incuts, CWords& wordFragments) const;
    std::optional<CTextColumnIncut> createTextColumnIncutByDropCap(const CSRect& dropCapRect,
        const CWords& wordFragments, const CParagraphs& paragraphs, const CIncuts& incuts) const;
};

} // namespace Paginax
