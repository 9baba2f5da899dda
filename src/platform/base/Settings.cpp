/*
 * Holds setting values by section and key for the whole process, and lets setup objects read them
 * through a cache. A setup declares itself while it lives, so that the known keys and choices can
 * be listed. On reading, it interprets the stored value and keeps the result with the store's
 * generation. SetSetting leaves the generation alone, so a value already read stays in use until
 * ResetSettings.
 */
#include <paginax/platform/base/Settings.h>

#include <paginax/platform/base/Text.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace Vexo {
namespace {

// The item with the null name ends the table; its number is not a choice.
constexpr CEnumItem booleanNames[] = { { 0, L"False" }, { 1, L"True" }, { 0, nullptr } };

struct CStore {
    // Recursive because number calls GetSetting with the lock already held.
    std::recursive_mutex Lock;
    std::map<std::pair<std::wstring, std::wstring>, CSettingValue> Values;
    // Raised by a reset, which outdates every kept value.
    std::atomic<int> Generation = 1;
};

CStore& store()
{
    static CStore instance;
    return instance;
}

struct CDeclaration {
    // Just the address that tells declarations apart, as several setups may declare the same key.
    const void* Setup;
    std::wstring Section;
    std::wstring Key;
    std::vector<CSettingChoice> Choices;
};

// Every setting that lives, in the order of declaration. Guarded by the store's lock.
std::vector<CDeclaration>& declarations()
{
    static std::vector<CDeclaration> list;
    return list;
}

// The first item of the table that is wanted, or null.
const CEnumItem* findItem(const CEnumItem* names, const std::function<bool(const CEnumItem&)>& isWanted)
{
    for (const CEnumItem* item = names; item != nullptr && item->Name != nullptr; ++item) {
        if (isWanted(*item))
            return item;
    }
    return nullptr;
}

} // namespace

void SetSetting(std::wstring_view section, std::wstring_view key, CSettingValue value)
{
    const std::scoped_lock guard(store().Lock);
    store().Values.insert_or_assign({ std::wstring(section), std::wstring(key) }, std::move(value));
}

std::optional<CSettingValue> GetSetting(std::wstring_view section, std::wstring_view key)
{
    const std::scoped_lock guard(store().Lock);
    const auto found = store().Values.find({ std::wstring(section), std::wstring(key) });
    if (found == store().Values.end())
        return std::nullopt;
    return found->second;
}

std::wstring GetStringSetting(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue)
{
    const auto stored = GetSetting(section, key);
    // A number stored under the key gives the default, just as a missing value does.
    const std::wstring* text = stored ? std::get_if<std::wstring>(&*stored) : nullptr;
    return text == nullptr ? std::wstring(defaultValue) : *text;
}

void ResetSettings()
{
    const std::scoped_lock guard(store().Lock);
    store().Values.clear();
    // Raised under the same lock as the clearing, so number can't keep an old value under the new
    // generation.
    ++store().Generation;
}

std::optional<std::vector<CSettingChoice>> DeclaredSettingChoices(std::wstring_view section, std::wstring_view key)
{
    const std::scoped_lock guard(store().Lock);
    for (const CDeclaration& declaration : declarations()) {
        // The first declaration decides if there are several. A setting without named items gives
        // an empty list, while null means that it isn't declared.
        if (declaration.Section == section && declaration.Key == key)
            return declaration.Choices;
    }
    return std::nullopt;
}

std::vector<std::wstring> DeclaredSettingKeys(std::wstring_view section)
{
    const std::scoped_lock guard(store().Lock);
    std::vector<std::wstring> keys;
    for (const CDeclaration& declaration : declarations()) {
        // Keys declared more than once are listed once, at their first position.
        if (declaration.Section == section && std::ranges::find(keys, declaration.Key) == keys.end())
            keys.push_back(declaration.Key);
    }
    return keys;
}

CCachedSetup::CCachedSetup(std::wstring_view section, std::wstring_view key, int defaultValue, const CEnumItem* names,
    bool takesOnlyItemNumbers)
    : section(section)
    , key(key)
    , defaultValue(defaultValue)
    , names(names)
    , takesOnlyItemNumbers(takesOnlyItemNumbers)
{
    std::vector<CSettingChoice> choices;
    for (const CEnumItem* item = names; item != nullptr && item->Name != nullptr; ++item)
        choices.push_back({ item->Value, item->Name });
    const std::scoped_lock guard(store().Lock);
    declarations().push_back({ this, std::wstring(section), std::wstring(key), std::move(choices) });
}

CCachedSetup::~CCachedSetup()
{
    const std::scoped_lock guard(store().Lock);
    // Removes this setup's own entry and leaves others for the same key.
    std::erase_if(declarations(), [this](const CDeclaration& declaration) { return declaration.Setup == this; });
}

int CCachedSetup::number() const
{
    // The usual case: no reset since the value was kept, so neither lock nor lookup is needed.
    if (keptGeneration == store().Generation)
        return keptValue;

    const std::scoped_lock guard(store().Lock);
    // Tested again because another thread may have refreshed the value during the wait for the
    // lock.
    if (keptGeneration != store().Generation) {
        const auto stored = GetSetting(section, key);
        keptValue = stored ? interpret(*stored) : defaultValue;
        // Set last, since the unlocked test above takes an equal generation as a sign that
        // keptValue is ready.
        keptGeneration = store().Generation.load();
    }
    return keptValue;
}

int CCachedSetup::interpret(const CSettingValue& stored) const
{
    // A number is taken as it is, unless the setup is limited to the numbers in its table.
    if (const int* value = std::get_if<int>(&stored)) {
        const auto isStored = [&](const CEnumItem& item) { return item.Value == *value; };
        if (takesOnlyItemNumbers && findItem(names, isStored) == nullptr)
            refuseStored(std::to_wstring(*value));
        return *value;
    }
    // Text can't be turned into a number without a table, so the default stands in.
    if (names == nullptr)
        return defaultValue;

    const std::wstring& text = std::get<std::wstring>(stored);
    // Names must match exactly, including case.
    const CEnumItem* item = findItem(names, [&](const CEnumItem& candidate) { return candidate.Name == text; });
    // The return below reads item, so this relies on refuseStored not coming back.
    if (item == nullptr)
        refuseStored(L"\"" + text + L"\"");
    return item->Value;
}

void CCachedSetup::refuseStored(const std::wstring& stored) const
{
    std::wstring choices;
    for (const CEnumItem* item = names; item->Name != nullptr; ++item) {
        const std::wstring number = std::to_wstring(item->Value);
        // An item named by its own number is listed once. The boolean table gives "0 False, 1
        // True", and an item 2 named "2" gives just "2".
        choices.append(choices.empty() ? L"" : L", ")
            .append(number == item->Name ? number : number + L" " + item->Name);
    }
    const std::wstring rule = L"Settings: " + section + L" " + key + L" holds " + stored
        + L", which is none of its choices (" + choices + L")";
    GenerateInternalError(ToUtf8(rule).c_str(), __FILE__, __LINE__);
}

// The default becomes 0 or 1, the numbers of the two names in the table.
CCachedBoolSetup::CCachedBoolSetup(std::wstring_view section, std::wstring_view key, bool defaultValue)
    : CCachedSetup(section, key, defaultValue, booleanNames)
{
}

} // namespace Vexo
