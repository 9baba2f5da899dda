// Bytes that compare as their texts do in a language.
#pragma once

#include "utility/Namespace.h"

namespace Utility {

enum TSortKeyFlags { NORM_IGNORECASE = 1, NORM_IGNORENONSPACE = 2, NORM_IGNORESYMBOLS = 4 };

class CStringSortKey {
public:
    // The locale is an identifier such as 1033; one that is unknown raises the invalid-parameter error.
    CStringSortKey(const wchar_t* text, uint32_t locale, uint32_t flags);

    const CString& Key() const { return key; }
    auto operator<=>(const CStringSortKey&) const = default;

private:
    CString key;
};

} // namespace Utility
