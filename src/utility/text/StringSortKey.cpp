/*
 * Turns a text into bytes whose plain comparison orders texts by the rules of a locale. The flags
 * become settings of an ICU collator, made anew for each key, so only keys of the same locale and
 * flags can be compared.
 */
#include "utility/text/StringSortKey.h"

#include "utility/port/LastError.h"

#include <paginax/platform/base/Text.h>

#include <unicode/coll.h>

namespace Utility {

static std::unique_ptr<icu::Collator> createCollator(uint32_t locale, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_FULLNAME_CAPACITY> name{};
    uloc_getLocaleForLCID(locale, name.data(), SizeOf(name) - 1, &status);
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(name.data()), status));
    // One check covers both calls, as ICU functions do nothing once the status is a failure.
    if (U_FAILURE(status))
        RaiseSystemError(status == U_MEMORY_ALLOCATION_ERROR ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);

    const bool ignoresCase = (flags & NORM_IGNORECASE) != 0;
    if ((flags & NORM_IGNORENONSPACE) != 0) {
        // Primary strength drops accents and case alike, so the case level brings case back unless
        // it is to be ignored. Secondary strength, below, keeps accents and drops only case.
        collator->setStrength(icu::Collator::PRIMARY);
        collator->setAttribute(UCOL_CASE_LEVEL, ignoresCase ? UCOL_OFF : UCOL_ON, status);
    } else if (ignoresCase) {
        collator->setStrength(icu::Collator::SECONDARY);
    }
    if ((flags & NORM_IGNORESYMBOLS) != 0)
        collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
    VEXO_ASSUME(U_SUCCESS(status));
    return collator;
}

CStringSortKey::CStringSortKey(const wchar_t* text, uint32_t locale, uint32_t flags)
{
    VEXO_ASSUME(text != nullptr);
    const auto collator = createCollator(locale, flags);
    const auto source = icu::UnicodeString::fromUTF8(ToUtf8(text));
    // The first call only measures, with the final zero included.
    CArray<uint8_t> bytes(collator->getSortKey(source, nullptr, 0));
    if (collator->getSortKey(source, bytes.data(), SizeOf(bytes)) < 1)
        RaiseSystemError(ERROR_GEN_FAILURE);
    // The final zero is left out; a sort key contains no other.
    key.assign(bytes.begin(), std::ranges::find(bytes, 0));
}

} // namespace Utility
