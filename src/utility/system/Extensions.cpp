/*
 * Collects unrelated small helpers. The folder functions read their ini file again at each call,
 * while the prime lookup builds its table once and keeps it. Escaping a string goes through the
 * function for a single character.
 */
#include "utility/system/Extensions.h"

#include "utility/port/Application.h"
#include "utility/port/Module.h"
#include "utility/port/Strings.h"

#include <paginax/platform/base/IniFile.h>
#include <paginax/platform/base/Rounding.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace Utility {
namespace {

const CMessageText leakText(MSG_BRW_DIAGNOSTIC_TOOLS_MEMORY_LEAK, L"Memory leak in the heap %1 of the manager %2.");

constexpr int defaultWheelScrollLines = 3;
// Eleven pixels high, of normal weight.
const LOGFONTW defaultFont{ -11, 400, L"Sans" };

// Each byte over its letter.
constexpr std::string_view standardEscapes = "\r\n\t\f\v\a\\?\"'";
// Must match the string above in length and order: the index found there picks the letter here.
constexpr std::string_view escapeLetters = "rntfva\\?\"'";

constexpr int primeStepParts = 20;

CUnicodeString addressText(const void* address)
{
    return Format(L"0x%08zX", reinterpret_cast<uintptr_t>(address));
}

CUnicodeString readIniFile(const CUnicodeString& key, const CUnicodeString& defaultValue)
{
    return CIniFile(MergePath(GetResourcesDir(), L"SharedFiles.ini")).GetString(L"Folders", key, defaultValue);
}

bool isPrime(int64_t number)
{
    for (int64_t divisor = 2; Square(divisor) <= number; ++divisor) {
        if (number % divisor == 0)
            return false;
    }
    return true;
}

// The step after a prime is about a twentieth of it, which keeps the table short. Up to 40 no
// prime is skipped; after 101 the search goes on at 106 and finds 107, leaving out 103. The
// counter has 64 bits because the last step goes beyond INT_MAX.
CArray<int> makePrimes()
{
    CArray<int> primes;
    for (int64_t number = 2; number <= INT_MAX; ++number) {
        if (isPrime(number)) {
            primes.push_back(static_cast<int>(number));
            number += std::max<int64_t>(number / primeStepParts - 1, 0);
        }
    }
    return primes;
}

} // namespace

void internalHeapDestroyWithCheck(CHeapManager& heap, bool forceDestroy)
{
    if (heap.HasLiveBlocks()) {
        const CMemoryManagerSwitcher switcher(GetDefaultMemoryManager());
        const std::array parameters{ addressText(&heap.BlockSource()), addressText(&heap) };
        // Cancel breaks into the debugger and then goes on to destroy the heap, whereas OK without
        // force returns and leaves the heap with its blocks.
        if (MessageBoxW(MessageText(MSG_BRW_DIAGNOSTIC_TOOLS_MEMORY_LEAK, parameters), MB_OKCANCEL | MB_ICONERROR)
            == IDCANCEL)
            VexaBreakPoint();
        else if (!forceDestroy)
            return;
    }
    heap.Destroy();
}

CRect GetBoundingRect(const CArray<CRect>& rects)
{
    return UnionOfRects(rects);
}

// The list must end with an item whose name is null; that null is the result when nothing matches.
// Of items with equal values the first wins.
const wchar_t* EnumStr(int value, const CEnumItem* items)
{
    while (items->Name != nullptr && items->Value != value)
        ++items;
    return items->Name;
}

int GetWheelScrollLines()
{
    return defaultWheelScrollLines;
}

void GetGUILogFont(LOGFONTW& font)
{
    font = defaultFont;
}

bool HasSharedFilesFolder(const CUnicodeString& key)
{
    return !readIniFile(key, {}).empty();
}

CUnicodeString GetSharedFilesFolder(const CUnicodeString& key, const CUnicodeString& defaultValue)
{
    return MergePath(GetResourcesDir(), readIniFile(key, defaultValue));
}

CString EscapeChar(char character)
{
    if (const size_t index = standardEscapes.find(character); index != std::string_view::npos)
        return { '\\', escapeLetters[index] };
    if (static_cast<unsigned char>(character) >= ' ')
        return { character };
    // Only control characters get here, as bytes from 0x80 up are returned unchanged above. Three
    // digits keep a digit that follows from joining the escape: 0x1B becomes \033.
    return CreateString(Format(L"\\%03o", character), CP_Default);
}

CString EscapeString(const char* text)
{
    VEXO_ASSUME(text != nullptr);
    CString escaped;
    for (const char character : std::string_view(text))
        escaped += EscapeChar(character);
    return escaped;
}

CUnicodeString CharacterToString(unsigned codePoint)
{
    VEXO_ASSUME(codePoint <= UCHAR_MAX_VALUE);
    if (U_IS_BMP(codePoint))
        return { static_cast<wchar_t>(codePoint) };
    // U+1F600 becomes D83D and DE00.
    return { U16_LEAD(codePoint), U16_TRAIL(codePoint) };
}

int PrimesServices::FindGreaterOrEqualPrime(int number)
{
    static const CArray<int> primes = makePrimes();
    VEXO_ASSUME(number <= primes.back());
    // Numbers below 2 give 2, and 102 gives 107.
    return *std::ranges::lower_bound(primes, number);
}

} // namespace Utility
