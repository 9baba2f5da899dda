// Dictionaries. The platform's own engine has none; a host that has some registers its engine under the same name.
#pragma once

#include <paginax/platform/base/Object.h>
#include <paginax/platform/language/LanguageId.h>

#include <string_view>

enum TLookupStatus {
    LS_Found = 0,
    LS_NotFound,
};

class IDictionary : public virtual Vexo::IObject {
public:
    virtual TLookupStatus Lookup(std::wstring_view word) const = 0;
};

// "MorphologyEngine.5"
class IMorphologyEngine : public virtual Vexo::IObject {
public:
    virtual bool HasDictionary(TLanguageId language) const = 0;
    // Null when there is none.
    virtual Vexo::CPtr<const IDictionary> GetDictionary(TLanguageId language) const = 0;
};
