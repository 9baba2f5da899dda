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

// A boolean is a number, 0 for false and any other for true, or the text "True" or "False"; an enumerated setting is
// one of its choices' numbers or names (DeclaredSettingChoices lists them).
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
    // Without a table of names a stored text counts as absent; with one, a text not in it is refused, and so is a
    // number that is none of its items' when the items are all that the setting takes. Refused is the internal error
    // whose text begins "Settings:" and names the section, the key, what it holds and the choices; it is raised where
    // the value is read, and at every later read, until the store holds a value that the setting takes.
    CCachedSetup(std::wstring_view section, std::wstring_view key, int defaultValue, const CEnumItem* names = nullptr,
        bool takesOnlyItemNumbers = false);
    ~CCachedSetup();

    int number() const;

private:
    const std::wstring section;
    const std::wstring key;
    const int defaultValue;
    const CEnumItem* const names;
    const bool takesOnlyItemNumbers;
    mutable int keptValue = 0;
    // The store's generation when the value was read; 0 before that.
    mutable std::atomic<int> keptGeneration = 0;

    int interpret(const CSettingValue& stored) const;
    [[noreturn]] void refuseStored(const std::wstring& stored) const;
};

// Stored as a number, 0 for false and any other for true, or as "True" or "False".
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

// Stored as an item's number or name; anything else is refused. The table must outlive the setting.
//
// The library's three-state switches, which override a host's parameter (the keys of "Paginax.Segmentation" in its
// subsections "\PageAnalysisParams" and "\TableAnalysisParams" but "Final.MixedDirectionTextMode"), are such settings,
// not booleans: 0 or "Default" leaves the host's value, 1 or "True" makes it true, 2 or "False" makes it false. So 0
// does not turn a switch off. "Final.MixedDirectionTextMode" takes -1 (the host's mode) and the modes 0 to 3, as
// numbers or as their decimal texts.
class CCachedEnumSetup : CCachedSetup {
public:
    CCachedEnumSetup(std::wstring_view section, std::wstring_view key, const CEnumItem* items, int defaultValue)
        : CCachedSetup(section, key, defaultValue, items, true)
    {
    }

    int Value() const { return number(); }
};

} // namespace Vexo
