// Finds the solid rules and bars of a page, whole through their crossings.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/objects/blobs/Blobs.h"

namespace Paginax::Extraction {

struct CRule : CBlob {
    TAxis axis = AX_Horizontal;

    int Length() const { return rect.Length(axis); }
    double Thickness() const { return Pixels() / static_cast<double>(Length()); }
};

struct CRules {
    std::vector<CRule> items;
    CRunImage pixels;
};

// `graphics` holds the blobs that may contain rules. The strokes of a joined-up script need more to count as one.
CRules FindRules(const CRunImage& graphics, const CPrintScale& scale, bool isScriptJoined);

// Takes out of the items the frames that mark links in a line of text. They part nothing; their pixels stay cut out.
void DropLinkFrames(CRules& rules, const CRunImage& ink, const CPrintScale& scale);

// The parts of the image that are thicker than any rule.
CRunImage SolidParts(const CRunImage& image, const CPrintScale& scale);

// What cutting out the rule left of its ragged edge, or of a letter that pierced it.
bool IsRuleResidue(const CBlob& blob, const CRule& rule, const CPrintScale& scale);

// A rounded corner or an arrowhead at an end of the rule.
bool IsRuleEnding(const CBlob& blob, const CRule& rule, const CPrintScale& scale);

} // namespace Paginax::Extraction
