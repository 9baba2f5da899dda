// Tells the rules that belong to a text line, and so divide nothing, from true separators. An underline runs under
// words; a line extension is a fill line that continues the text to one side, as after a label on a form.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <span>

namespace Paginax {

class CLineDocumentModelObject;
class CLineFragment;

class CUnderlineExpert {
public:
    using CLineFragmentsSpan = std::span<const CLineFragment* const>;
    using CLinesSpan = std::span<const CLineDocumentModelObject* const>;

    explicit CUnderlineExpert(const IExtractedObjects* objects);
    CUnderlineExpert(const CUnderlineExpert& other);
    ~CUnderlineExpert();

    // While this is off, as at first, a rule that comes near a vertical black or dotted separator belongs to no line.
    void AllowSeparatorsIntersection(bool value) { isSeparatorsIntersectionAllowed = value; }
    bool IsSeparatorsIntersectionAllowed() const { return isSeparatorsIntersectionAllowed; }

    // A line fragment is measured by its rectangle. The searches give the index of the first line that fits, or -1.
    bool IsUnderline(const CSeparatorVariant& separator, const CLineFragment& line) const;
    bool IsLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const;
    bool IsUnderlineOrLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const;
    int FindUnderline(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const;
    int FindLineExtension(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const;
    int FindUnderlineOrLineExtension(const CSeparatorVariant& separator, CLineFragmentsSpan lines) const;

    // A line object is measured by its kernel. These searches give up at the first line for which the rule is too
    // short.
    bool IsUnderline(const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const;
    bool IsLineExtension(const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const;
    bool IsUnderlineOrLineExtension(const CSeparatorVariant& separator, const CLineDocumentModelObject& line) const;
    int FindUnderline(const CSeparatorVariant& separator, CLinesSpan lines) const;
    int FindLineExtension(const CSeparatorVariant& separator, CLinesSpan lines) const;
    int FindUnderlineOrLineExtension(const CSeparatorVariant& separator, CLinesSpan lines) const;

private:
    struct CRoles {
        bool underline = false;
        bool extension = false;
    };

    bool isSeparatorsIntersectionAllowed = false;
    CPtr<const IExtractedObjects> objects;

    int findLine(const CSeparatorVariant& separator, CLineFragmentsSpan lines, CRoles roles) const;
    int findLine(const CSeparatorVariant& separator, CLinesSpan lines, CRoles roles) const;
    bool isGoodSeparator(const CSeparatorVariant& separator) const;
    bool isLineExtension(const CSeparatorVariant& separator, const CLineFragment& line) const;
    static bool isLineExtension(const CSeparatorVariant& separator, const CLineDocumentModelObject& line);
    bool hasCrossedByVerticalSeparator(const CSeparatorVariant& separator, const CLineFragment& line) const;
    bool overlapsWithSeparators(const CSeparatorVariant& separator) const;
};

} // namespace Paginax
