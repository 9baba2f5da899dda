#include "toolset/runtime/DynamicEnumItemTable.h"

namespace {

constexpr int usualItemCount = 8;

} // namespace

CDynamicEnumItemTable::CDynamicEnumItemTable()
{
    items.reserve(usualItemCount);
    items.push_back({ 0, nullptr });
}

void CDynamicEnumItemTable::AddItem(int value, Vexo::CUnicodeString name)
{
    names.push_back(std::make_unique<Vexo::CUnicodeString>(std::move(name)));
    items.insert(items.end() - 1, { value, names.back()->c_str() });
}
