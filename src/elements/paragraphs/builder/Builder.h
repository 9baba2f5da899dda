// Turns the lines of one cluster into paragraphs under one set of text parameters.
//
// The shapes of the model are tried one after another, each on the lines that the earlier ones left; what remains goes
// into paragraphs without a type, so that every line ends in exactly one.
#pragma once

#include "elements/paragraphs/builder/Hypotheses.h"

#include <map>
#include <optional>

namespace Paginax {

class CParagraphsBuilder::CBuilder {
public:
    // What is the same for all clusters of a column. The objects are borrowed.
    struct CSettings {
        CAlignments ProhibitedAlignments;
        bool AreHeadersProhibited = false;
        int Resolution = 0;
        const IObjectsExtractionParams* ExtractionParams = nullptr;
        bool WidePositions = false;
    };

    // The hypothesis has valid parameters and its lines. Building fills its paragraphs, may replace lines by corrected
    // copies, and appends the words removed from those.
    CBuilder(const CSettings& settings, const CDropCaps& dropCaps, CTextClusterHypothesis& hypothesis);

    void Build();

private:
    using CLine = CLineDocumentModelObject;
    using CParagraph = CParagraphDocumentModelObject;

    // A line fits once the specks at its ends are taken off. No line: it fits as it is.
    struct CLineCorrectionResult {
        CPtr<const CLine> Line;
        CWords RemovedWordFragments;
    };
    // None for a line that does not fit.
    using CVerdict = std::optional<CLineCorrectionResult>;
    // By line index. They change nothing until they are accepted.
    using CCorrections = std::map<int, CLineCorrectionResult>;

    const CSettings settings;
    const CDropCaps& dropCaps;
    const CTextParams& text;
    CLines& lines;
    CWords& wordFragments;
    CParagraphs& paragraphs;
    CDynamicBitSet dropCappedLines;
    CDynamicBitSet usedLines;

    int linesCount() const { return SizeOf(lines); }
    bool isFree(int line) const { return 0 <= line && line < linesCount() && !usedLines.Has(line); }
    int textTolerance(const CTextParams& params) const;
    int lineTolerance(int line) const;

    bool isSuspiciousTextGeometry() const;
    void buildModelParagraphs();
    void buildUnmodelParagraphs();
    void filterDropCaps();
    // Appends the paragraph of the lines [first, last).
    CParagraph& createParagraph(int first, int last, TAlignment alignment, TParagraphType type);
    template<class Test, class Action>
    void forEachFreeRun(Test belongs, Action action);

    void buildMainParagraphs();
    void buildMainParagraph(int seed);
    void buildTwoLinesParagraphs();
    void buildSingleLineParagraphs();
    void buildIndentedParagraphs();
    void buildLeftIndentedParagraphs();
    void buildRightIndentedParagraphs();
    void buildIndentedParagraphs(int first, int last);
    void cutIndentedRun(const CTextParams& params, int first, int last);
    CTextParams calculateTextParams(int first, int last) const;

    // The three that answer tell whether they built a header.
    void buildSingleHeaderParagraph();
    bool buildCenteredSingleHeaderParagraph();
    bool buildLargeSingleHeaderParagraph();
    bool buildIndentedSingleHeaderParagraph();
    void buildSingleLineHeaderParagraph();
    bool isPossibleTextAligned(TAlignment alignment) const;
    bool isOnTextAxis(const CLine& line) const;
    bool departsFromText(const CLine& line) const;

    CVerdict correctMainTextLine(const CTextParams& params, int line) const;
    CVerdict correctDropCapedLine(const CTextParams& params, int line) const;
    CVerdict correctLeftMainTextLine(const CTextParams& params, int line) const;
    CVerdict correctRightMainTextLine(const CTextParams& params, int line) const;
    CVerdict correctLeftAndRightMainTextLine(const CTextParams& params, int line) const;
    CVerdict correctCenterMainTextLine(const CTextParams& params, int line) const;
    CVerdict correctEdge(const CTextParams& params, int line, TSide side) const;
    // A first line is never corrected.
    bool correctFirstIndentedLine(const CTextParams& params, int line) const;
    CVerdict correctLastShortLine(const CTextParams& params, int line) const;
    CPtr<const CLine> createLineCopy(const CLine& line, const CDynamicBitSet& removed) const;
    // Notes the correction of a line that fits, and tells whether it does.
    static bool propose(CVerdict verdict, int line, CCorrections& corrections);
    void acceptLineCorrectionResult(const CCorrections& corrections);
};

// Calls the action with the bounds of each longest run of free lines that pass the test.
template<class Test, class Action>
void CParagraphsBuilder::CBuilder::forEachFreeRun(Test belongs, Action action)
{
    for (int line = 0; line < linesCount(); ++line) {
        const int first = line;
        while (isFree(line) && belongs(*lines[line]))
            ++line;
        if (first < line)
            action(first, line);
    }
}

} // namespace Paginax
