// Groups the lines of one column into paragraphs.
//
// The lines are cut into clusters that no paragraph can leave. Each cluster is built under every set of text
// parameters (margins, alignment, indents) that can explain it, and the best combination for the whole column wins.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

namespace Paginax {

class IExtractedObjects;
struct CLineExtractionResult;

class CParagraphsBuilder {
public:
    using CLines = CArray<CPtr<const CLineDocumentModelObject>>;
    using CDropCaps = CArray<CPtr<const CDropCapDocumentModelObject>>;
    using CWords = CArray<CPtr<const CWordFragment>>;
    using CParagraphs = CArray<CPtr<CParagraphDocumentModelObject>>;

    // The working types, defined in the builder's own headers.
    struct CTextParams;
    struct CTextCluster;
    struct CTextClusterHypothesis;
    struct CHypothesis;
    class CBuilder;

    // The result must outlive the builder. Wide positions, for photographed pages, go to the update of corrected lines.
    CParagraphsBuilder(const IExtractedObjects* objects, const IObjectsExtractionParams* params,
        CLineExtractionResult& result, bool widePositions);
    CParagraphsBuilder(const CParagraphsBuilder&) = delete;
    ~CParagraphsBuilder();

    void ProhibitAlignment(TAlignment alignment) { prohibitedAlignments.Set(alignment); }
    void ProhibitHeaderParagraphsDetection(bool value) { areHeadersProhibited = value; }

    // Once, on a result that has lines. Replaces the paragraphs by the column's, sorted by top, and changes the result:
    // its lines become those of the paragraphs, the words of all others join its left-overs, and its drop caps that no
    // paragraph holds are moved to the end of `removedDropCaps`.
    void Build(CParagraphs& paragraphs, CDropCaps& removedDropCaps) const;

private:
    struct CColumnText;

    const CPtr<const IExtractedObjects> objects;
    const CPtr<const IObjectsExtractionParams> params;
    CLineExtractionResult& result;
    const bool widePositions;
    CAlignments prohibitedAlignments;
    bool areHeadersProhibited = false;

    void buildParagraphs(CTextClusterHypothesis& hypothesis) const;
    CColumnText buildParagraphs(const CArray<CHypothesis>& hypotheses) const;
    CColumnText fillHypothesisResult(const CHypothesis& hypothesis) const;
    void filterDropCaps(const CParagraphs& paragraphs, CDropCaps& removedDropCaps) const;
};

} // namespace Paginax
