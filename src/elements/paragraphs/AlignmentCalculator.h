// Measures how well a set of lines fits each alignment: add the lines in order, Update, then ask.
// Every line that strays from the common edge or centre costs up to half of the quality.
#pragma once

#include "elements/paragraphs/Alignment.h"

#include <paginax/platform/base/Axis.h>
#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/objects/Quality.h>

namespace Paginax {

class CDocumentModelObject;
class CLineDocumentModelObject;

class CAlignmentCalculator {
public:
    // For vertical lines "left" is the top and "right" the bottom.
    explicit CAlignmentCalculator(bool isVertical);

    void AddLine(const CLineDocumentModelObject* line);
    void Update();

    // All that follows needs an updated calculator. The points are -1 without lines.
    int GetLeftPoint() const;
    int GetRightPoint() const;
    int GetCenterPoint() const;
    // Undefined without lines. The alignment must be a defined one.
    CQuality CalculateAlignmentQuality(TAlignment alignment) const;
    // Indents are not scored: always undefined.
    CQuality CalculateFirstLineIndentQuality(int indent) const;

    // The alignment that carries most lines among the main and indented paragraphs, the tables and the tables of
    // contents (see IAlignmentVoter). A tie goes to the lower value.
    static TAlignment CalculateAlignmentByMainParagraphs(const CArray<CPtr<const CDocumentModelObject>>& objects);

private:
    struct CLine {
        int Start;
        int End;
        int KernelHeight;
        int KernelMiddle2;

        int LineCenter2() const { return Start + End; }
    };

    TAxis axis;
    CArray<CLine> lines;
    int lineHeight = -1;
    int leftPoint = -1;
    int rightPoint = -1;
    int center2Point = -1;
    bool isUpdated = false;

    int calculateLeftPoint() const;
    int calculateRightPoint() const;
    int calculateCenter2Point() const;
    CQuality calculateLeftAlignmentQuality(int first, int last) const;
    CQuality calculateRightAlignmentQuality(int first, int last) const;
    CQuality calculateLeftRightAlignmentQuality() const;
    CQuality calculateCenterAlignmentQuality(int first, int last) const;
    CQuality calculateEdgeQuality(int first, int last, TSide side) const;
    std::span<const CLine> range(int first, int last) const;
};

} // namespace Paginax
