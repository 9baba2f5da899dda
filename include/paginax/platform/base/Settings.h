// The process-wide settings store, which a host fills before the first analysis, and the settings that read it.
// A value is a number or a text under a section and a key; a subsection is appended to its section after a backslash:
//
//     SetSetting(L"Paginax.Segmentation\\PageAnalysisParams", L"Final.ProhibitTableDetection", L"True");
#pragma once

#include <paginax/platform/base/Errors.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vexo {

// Booleans are the numbers 0 and 1.
using CSettingValue = std::variant<int, std::wstring>;

void SetSetting(std::wstring_view section, std::wstring_view key, CSettingValue value);
std::optional<CSettingValue> GetSetting(std::wstring_view section, std::wstring_view key);
// The default when the key is absent or holds a number.
std::wstring GetStringSetting(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue = {});

// For tests: empties the store and makes every cached setting read it again.
void ResetSettings();

// A table of these ends with an item whose name is null.
struct CEnumItem {
    int Value;
    const wchar_t* Name;
};

// One value that a declared setting takes.
struct CSettingChoice {
    int Value;
    std::wstring Name;
};

// The values that the setting of this section and key takes, so that a host can check what it stores: nothing when
// no setting of the key is declared there, and an empty list when it takes any number.
std::optional<std::vector<CSettingChoice>> DeclaredSettingChoices(std::wstring_view section, std::wstring_view key);
// The keys of the settings declared in this section, each once, in the order of their declaration.
std::vector<std::wstring> DeclaredSettingKeys(std::wstring_view section);

// A setting that reads the store once and then keeps its value. An absent key gives the default.
class CCachedSetup {
public:
    CCachedSetup(const CCachedSetup&) = delete;
    CCachedSetup& operator=(const CCachedSetup&) = delete;

protected:
    // Without a table of names a stored text counts as absent; with one, a text not in it is an internal error.
    CCachedSetup(std::wstring_view section, std::wstring_view key, int defaultValue, const CEnumItem* names = nullptr);
    ~CCachedSetup();

    int number() const;

private:
    const std::wstring section;
    const std::wstring key;
    const int defaultValue;
    const CEnumItem* const names;
    mutable int keptValue = 0;
    // The store's generation when the value was read; 0 before that.
    mutable std::atomic<int> keptGeneration = 0;

    int interpret(const CSettingValue& stored) const;
};

// Stored as a number, or as "True" or "False".
class CCachedBoolSetup : CCachedSetup {
public:
    CCachedBoolSetup(std::wstring_view section, std::wstring_view key, bool defaultValue = false);

    bool Value() const { return number() != 0; }
};

class CCachedIntSetup : CCachedSetup {
public:
    CCachedIntSetup(std::wstring_view section, std::wstring_view key, int defaultValue)
        : CCachedSetup(section, key, defaultValue)
    {
    }

    int Value() const { return number(); }
};

// Stored as a number, or as an item's name. The table must outlive the setting.
class CCachedEnumSetup : CCachedSetup {
public:
    CCachedEnumSetup(std::wstring_view section, std::wstring_view key, const CEnumItem* items, int defaultValue)
        : CCachedSetup(section, key, defaultValue, items)
    {
    }

    int Value() const { return number(); }
};

} // namespace Vexo
