// Small additions to the base library.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/MemoryManager.h>
#include <paginax/platform/base/Settings.h>

namespace Utility {

inline constexpr CMessage MSG_BRW_DIAGNOSTIC_TOOLS_MEMORY_LEAK{ L"MSG_BRW_DIAGNOSTIC_TOOLS_MEMORY_LEAK" };

// Destroys a heap. One that still has blocks is reported through the message handler, and then destroyed only by
// force or when the user cancels.
void internalHeapDestroyWithCheck(CHeapManager& heap, bool forceDestroy);

CRect GetBoundingRect(const CArray<CRect>& rects);
// Null when no item has the value.
const wchar_t* EnumStr(int value, const CEnumItem* items);

// There is no desktop to ask: these are the usual settings.
struct LOGFONTW {
    int Height = 0;
    int Weight = 0;
    CUnicodeString FaceName;
};
int GetWheelScrollLines();
void GetGUILogFont(LOGFONTW& font);

// Folders named in "SharedFiles.ini" in the resources folder, and relative to that.
bool HasSharedFilesFolder(const CUnicodeString& key);
CUnicodeString GetSharedFilesFolder(const CUnicodeString& key, const CUnicodeString& defaultValue = {});

// As in a string literal of C.
CString EscapeChar(char character);
CString EscapeString(const char* text);
// A surrogate pair above the basic plane.
CUnicodeString CharacterToString(unsigned codePoint);

namespace PrimesServices {

// From a table of primes about a twentieth apart, for the sizes of hash tables. The last is 2109155771.
int FindGreaterOrEqualPrime(int number);

} // namespace PrimesServices
} // namespace Utility
