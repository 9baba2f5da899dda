#include "toolset/runtime/DynamicEnumItemTable.h"
#include "toolset/runtime/ShadowType.h"
#include "toolset/runtime/StatusMessage.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

TEST(DynamicEnumItemTable, KeepsItsNamesAndItsTerminatorAsItGrows)
{
    constexpr int count = 20;
    CDynamicEnumItemTable table;
    EXPECT_EQ(table.GetTable()->Name, nullptr);
    for (int i = 0; i < count; ++i)
        table.AddItem(i - 1, std::to_wstring(i));

    EXPECT_EQ(table.GetTable()[0].Value, -1);
    EXPECT_STREQ(table.GetTable()[0].Name, L"0");
    EXPECT_STREQ(table.GetTable()[count - 1].Name, L"19");
    EXPECT_EQ(table.GetTable()[count].Name, nullptr);
}

TEST(StatusMessage, TheNewestLiveOneIsCurrent)
{
    std::optional<CStatusMessage> oldest(L"A");
    std::optional<CStatusMessage> middle(L"B");
    std::optional<CStatusMessage> newest(L"A");
    oldest.reset();
    EXPECT_EQ(CStatusMessage::GetLastMessageText(), L"A");
    newest.reset();
    EXPECT_EQ(CStatusMessage::GetLastMessageText(), L"B");
    middle.reset();
    EXPECT_EQ(CStatusMessage::GetLastMessageText(), L"");
}

TEST(ShadowType, OnlyRealKindsHaveNames)
{
    EXPECT_EQ(UnicodeStr(ST_ByTextKernel), L"ByTextKernel");
    EXPECT_THROW(UnicodeStr(ST_Count), CInternalError);
}

} // namespace
} // namespace Paginax
