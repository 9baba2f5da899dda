#include "toolset/settings/ModuleRegistry.h"
#include "toolset/settings/PageAnalysisParams.h"
#include "toolset/settings/TableAnalysisParams.h"
#include "toolset/settings/ValidationServices.h"

#include <paginax/SegmentationErrors.h>
#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/base/Settings.h>

#include <gmock/gmock.h>

#include <climits>

namespace Paginax {
namespace {

using namespace testing;
using CBytes = std::vector<std::uint8_t>;

CBytes storedBytes(IObject& object)
{
    CMemoryFile file;
    CArchive archive(file, CArchive::AD_Store);
    object.Serialize(archive);
    return file.Bytes();
}

void loadBytes(IObject& object, const CBytes& bytes)
{
    CMemoryFile file(bytes);
    CArchive archive(file, CArchive::AD_Load);
    object.Serialize(archive);
}

void expectRefused(IObject& object, const CBytes& bytes)
{
    SCOPED_TRACE(PrintToString(bytes));
    const CBytes before = storedBytes(object);
    EXPECT_THAT([&] { loadBytes(object, bytes); },
        Throws<CCheckException>(Property(&CCheckException::Message, ERR_BAD_ARCHIVE)));
    EXPECT_EQ(storedBytes(object), before);
}

TEST(PageAnalysisParams, HaveAFixedStoredForm)
{
    const auto params = CreateObject<IPageAnalysisParams>(L"Paginax.PageAnalysisParams");
    EXPECT_EQ(storedBytes(*params), (CBytes{ 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    params->ProhibitChartTextDetection(true);
    params->ProhibitPictureDetection(true);
    params->ProhibitSingleColumnModel(true);
    params->ProhibitDoublePageModel(true);
    params->SetMixedDirectionTextMode(MDTM_CJKHorizontal);
    EXPECT_EQ(storedBytes(*params), (CBytes{ 1, 1, 0, 0, 0, 34, 0, 0, 0, 1, 0, 0, 0, 132, 0, 0, 0, 2 }));

    const auto loaded = CreateObject<IPageAnalysisParams>(L"Paginax.PageAnalysisParams");
    loadBytes(*loaded, storedBytes(*params));
    EXPECT_TRUE(loaded->IsEqualTo(params->Duplicate()));
    loaded->SetMixedDirectionTextMode(MDTM_General);
    EXPECT_FALSE(loaded->IsEqualTo(params));
    EXPECT_FALSE(loaded->IsEqualTo(nullptr));
}

TEST(PageAnalysisParams, TheFirstVersionLoadsFlagsAndKeepsTheMode)
{
    CPageAnalysisParams params;
    params.ProhibitTableDetection(true);
    params.SetMixedDirectionTextMode(MDTM_CJKUniform);
    loadBytes(params, { 0, 0, 0, 0, 0, 1, 0, 0, 0, 66, 0, 0, 0 });

    EXPECT_FALSE(params.IsTableDetectionProhibited());
    EXPECT_EQ(params.GetModelBitFlags(), CDynamicBitSet({ 1, 6 }));
    EXPECT_EQ(params.GetMixedDirectionTextMode(), MDTM_CJKUniform);
}

TEST(PageAnalysisParams, DamagedArchivesAreRefusedAndChangeNothing)
{
    CPageAnalysisParams params;
    EXPECT_FALSE(params.SetBitFlags({ 0, 3, 9 }));
    EXPECT_EQ(params.GetBitFlags(), CDynamicBitSet({ 0, 3 }));

    expectRefused(params, { 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 }); // a later version
    expectRefused(params, { 1, 255, 255, 255, 127 }); // a huge word count
    expectRefused(params, { 1, 255, 255, 255, 255, 0, 0, 0, 0, 0 }); // a negative one
    expectRefused(params, { 1, 1, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0 }); // an unknown detection flag
    expectRefused(params, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0 }); // an unknown model flag
    expectRefused(params, { 1, 0, 0, 0, 0, 0, 0, 0, 0, 4 }); // an unknown mode
    expectRefused(params, { 1, 0, 0, 0, 0, 0, 0, 0, 0 }); // no mode
}

TEST(TableAnalysisParams, HaveAFixedStoredFormAndReadLaterVersions)
{
    const auto params = CreateObject<ITableAnalysisParams>(L"Paginax.TableAnalysisParams");
    const auto blank = params->Duplicate();
    params->SetSingleLine(true);
    EXPECT_EQ(storedBytes(*params), (CBytes{ 0, 1, 0, 0, 0, 8, 0, 0, 0 }));
    EXPECT_FALSE(params->IsEqualTo(blank));

    expectRefused(*params, { 0, 1, 0, 0, 0, 17, 0, 0, 0 }); // an unknown flag
    expectRefused(*params, { 255, 255, 255, 255, 255, 0, 0, 0, 0 }); // a negative version
    loadBytes(*params, { 3, 1, 0, 0, 0, 4, 0, 0, 0 });
    EXPECT_TRUE(params->ShouldSplitOnlyBySeparators());
    EXPECT_FALSE(params->IsSingleLine());
}

TEST(ValidationServices, AcceptOnlyRealModesAndNameTheBadArgument)
{
    const auto services = CreateObject<ISegmentationValidationServices>(L"Paginax.SegmentationValidationServices");
    CPageAnalysisParams params;
    for (int mode = -1; mode <= 4; ++mode) {
        params.SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(mode));
        EXPECT_EQ(services->IsValidPageAnalysisParams(&params), 0 <= mode && mode <= 3);
    }
    EXPECT_FALSE(services->IsValidPageAnalysisParams(nullptr));
    EXPECT_FALSE(services->IsValidTableAnalysisParams(nullptr));
    EXPECT_THROW(storedBytes(params), CInternalError);

    EXPECT_THAT([] { CValidationServices::ThrowBadParamsCallException(L"ISegmentationSession", L"AnalyzeRegion", 2); },
        Throws<CCheckException>(AllOf(Property(&CCheckException::Message, ERR_QX__SEGMENTATION__BAD_PARAM_CALL),
            Property(&CCheckException::Parameters, ElementsAre(L"ISegmentationSession", L"AnalyzeRegion", L"2")))));
}

class ModuleRegistry : public Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

TEST_F(ModuleRegistry, AnEmptyStoreOverridesNothing)
{
    EXPECT_FALSE(CModuleRegistry::ShouldUseOldCompound());
    EXPECT_FALSE(CModuleRegistry::IsShadowDocumentModelProhibited());
    EXPECT_TRUE(CModuleRegistry::IsSingleLine(true));
    EXPECT_FALSE(CModuleRegistry::IsSingleLine(false));
    EXPECT_TRUE(CModuleRegistry::IsModelLogsEnabled(7));
    EXPECT_EQ(CModuleRegistry::GetMixedDirectionTextMode(MDTM_CJKUniform), MDTM_CJKUniform);
}

TEST_F(ModuleRegistry, StoredKeysOverrideTheHost)
{
    const std::wstring pageSection = L"Paginax.Segmentation\\PageAnalysisParams";
    SetSetting(pageSection, L"Final.ProhibitTableDetection", L"True");
    SetSetting(pageSection, L"Final.GreedyModelAnalysis", L"False");
    SetSetting(pageSection, L"Final.TextExtractionMode", 3);
    SetSetting(pageSection, L"Final.MixedDirectionTextMode", L"2");
    SetSetting(L"Paginax.Segmentation\\Logs", L"Final.ModelIdForDetailedLogs", 5);
    SetSetting(L"Paginax.Segmentation\\DocumentModelGenerator", L"Final.ProhibitKeyValueModelSetup", true);

    EXPECT_TRUE(CModuleRegistry::IsTableDetectionProhibited(false));
    EXPECT_FALSE(CModuleRegistry::IsGreedyModelAnalysis(true));
    EXPECT_THROW(CModuleRegistry::IsTextExtractionModeEnabled(true), CInternalError);
    EXPECT_EQ(CModuleRegistry::GetMixedDirectionTextMode(MDTM_General), MDTM_CJKHorizontal);
    EXPECT_TRUE(CModuleRegistry::IsModelLogsEnabled(5));
    EXPECT_FALSE(CModuleRegistry::IsModelLogsEnabled(6));
    EXPECT_TRUE(CModuleRegistry::IsKeyValueModelProhibited());
}

TEST_F(ModuleRegistry, AKeyKeepsTheValueOfItsFirstRead)
{
    SetSetting(L"Paginax.Segmentation\\Logs", L"Final.UseNewCompound", false);
    EXPECT_TRUE(CModuleRegistry::ShouldUseOldCompound());
    SetSetting(L"Paginax.Segmentation\\Logs", L"Final.UseNewCompound", true);
    EXPECT_TRUE(CModuleRegistry::ShouldUseOldCompound());
}

// What a host reads to check the values it stores before an analysis comes upon them.
TEST_F(ModuleRegistry, DeclaresTheValuesOfEveryKeyWithARange)
{
    const auto choices = [](const wchar_t* subsection, const wchar_t* key) {
        std::vector<std::pair<int, std::wstring>> pairs;
        const auto declared = DeclaredSettingChoices(std::wstring(L"Paginax.Segmentation\\") + subsection, key);
        if (!declared)
            return std::optional<decltype(pairs)>();
        for (const CSettingChoice& choice : *declared)
            pairs.emplace_back(choice.Value, choice.Name);
        return std::optional(pairs);
    };
    using CPairs = std::vector<std::pair<int, std::wstring>>;
    const CPairs threeStates{ { 0, L"Default" }, { 1, L"True" }, { 2, L"False" } };
    EXPECT_EQ(choices(L"PageAnalysisParams", L"Final.ProhibitTableDetection"), threeStates);
    EXPECT_EQ(choices(L"TableAnalysisParams", L"Final.DetectCellsOrientation"), threeStates);
    EXPECT_EQ(choices(L"PageAnalysisParams", L"Final.MixedDirectionTextMode"),
        CPairs({ { -1, L"-1" }, { 0, L"0" }, { 1, L"1" }, { 2, L"2" }, { 3, L"3" } }));
    EXPECT_EQ(choices(L"Logs", L"Final.UseNewCompound"), CPairs({ { 0, L"False" }, { 1, L"True" } }));
    EXPECT_EQ(choices(L"Logs", L"Final.ModelIdForDetailedLogs"), CPairs());
    EXPECT_EQ(choices(L"Logs", L"Final.ProhibitTableDetection"), std::nullopt);

    // Every declared value is one that the analysis can use; the next is not.
    const std::wstring pageSection = L"Paginax.Segmentation\\PageAnalysisParams";
    const auto declared = DeclaredSettingChoices(pageSection, L"Final.ProhibitTableDetection");
    ASSERT_TRUE(declared.has_value());
    for (const CSettingChoice& choice : *declared) {
        ResetSettings();
        SetSetting(pageSection, L"Final.ProhibitTableDetection", choice.Name);
        EXPECT_NO_THROW(CModuleRegistry::IsTableDetectionProhibited(false));
        ResetSettings();
        SetSetting(pageSection, L"Final.ProhibitTableDetection", choice.Value);
        EXPECT_NO_THROW(CModuleRegistry::IsTableDetectionProhibited(false));
    }
    ResetSettings();
    SetSetting(pageSection, L"Final.ProhibitTableDetection", 3);
    EXPECT_THROW(CModuleRegistry::IsTableDetectionProhibited(false), CInternalError);
}

// A three-state switch is no boolean: 0 leaves the host's value, 2 turns it off. A boolean takes any number.
TEST_F(ModuleRegistry, AThreeStateSwitchTakesZeroAsTheHostsValue)
{
    const std::wstring pageSection = L"Paginax.Segmentation\\PageAnalysisParams";
    SetSetting(pageSection, L"Final.ProhibitTableDetection", 0);
    SetSetting(pageSection, L"Final.ProhibitPictureDetection", 2);
    SetSetting(L"Paginax.Segmentation\\DocumentModelGenerator", L"Final.ProhibitKeyValueModelSetup", 2);
    SetSetting(L"Paginax.Segmentation\\DocumentModelGenerator", L"Final.ProhibitMarginTextDocumentModel", INT_MIN);

    EXPECT_TRUE(CModuleRegistry::IsTableDetectionProhibited(true));
    EXPECT_FALSE(CModuleRegistry::IsTableDetectionProhibited(false));
    EXPECT_FALSE(CModuleRegistry::IsPictureDetectionProhibited(true));
    EXPECT_TRUE(CModuleRegistry::IsKeyValueModelProhibited());
    EXPECT_TRUE(CModuleRegistry::IsMarginTextDocumentModelProhibited());
}

// A value that is none of a setting's choices, as a number or as a text, is refused where it is read, in words that
// name it, and at every read until the store is reset.
TEST_F(ModuleRegistry, RefusesAStoredValueOutsideTheChoicesInWords)
{
    const std::wstring pageSection = L"Paginax.Segmentation\\PageAnalysisParams";
    const std::wstring tableSection = L"Paginax.Segmentation\\TableAnalysisParams";
    const std::string threeStates = ", which is none of its choices (0 Default, 1 True, 2 False)";
    const std::string modes = ", which is none of its choices (-1, 0, 1, 2, 3)";
    struct CStoredCase {
        std::wstring section;
        const wchar_t* key;
        CSettingValue value;
        std::function<void()> read;
        std::string words;
    };
    const auto readTables = [] { CModuleRegistry::IsTableDetectionProhibited(false); };
    const auto readOrientation = [] { CModuleRegistry::ShouldDetectCellsOrientation(true); };
    const auto readMode = [] { CModuleRegistry::GetMixedDirectionTextMode(MDTM_General); };
    const std::string tables = "Settings: Paginax.Segmentation\\PageAnalysisParams Final.ProhibitTableDetection holds ";
    const std::string orientation =
        "Settings: Paginax.Segmentation\\TableAnalysisParams Final.DetectCellsOrientation holds ";
    const std::string mode = "Settings: Paginax.Segmentation\\PageAnalysisParams Final.MixedDirectionTextMode holds ";
    const CStoredCase cases[]{
        { pageSection, L"Final.ProhibitTableDetection", 3, readTables, tables + "3" + threeStates },
        { pageSection, L"Final.ProhibitTableDetection", -1, readTables, tables + "-1" + threeStates },
        { pageSection, L"Final.ProhibitTableDetection", INT_MIN, readTables, tables + "-2147483648" + threeStates },
        { pageSection, L"Final.ProhibitTableDetection", L"true", readTables, tables + "\"true\"" + threeStates },
        { tableSection, L"Final.DetectCellsOrientation", INT_MAX, readOrientation,
            orientation + "2147483647" + threeStates },
        { tableSection, L"Final.DetectCellsOrientation", L"", readOrientation, orientation + "\"\"" + threeStates },
        { pageSection, L"Final.MixedDirectionTextMode", 4, readMode, mode + "4" + modes },
        { pageSection, L"Final.MixedDirectionTextMode", -2, readMode, mode + "-2" + modes },
        { pageSection, L"Final.MixedDirectionTextMode", INT_MIN, readMode, mode + "-2147483648" + modes },
        { pageSection, L"Final.MixedDirectionTextMode", L"General", readMode, mode + "\"General\"" + modes },
    };
    for (const CStoredCase& stored : cases) {
        SCOPED_TRACE(stored.words);
        ResetSettings();
        SetSetting(stored.section, stored.key, stored.value);
        for (int read = 0; read < 2; ++read) {
            EXPECT_THAT(stored.read, Throws<CInternalError>(Property(&CInternalError::what, HasSubstr(stored.words))));
        }
        ResetSettings();
        EXPECT_NO_THROW(stored.read());
    }
}

// What a host reads to tell a mistyped key from a declared one.
TEST_F(ModuleRegistry, DeclaresTheKeysOfEachSubsectionInOrder)
{
    EXPECT_THAT(DeclaredSettingKeys(L"Paginax.Segmentation\\TableAnalysisParams"),
        ElementsAre(L"Final.SingleLine", L"Final.SplitOnlyBySeparators", L"Final.DetectCellsInversion",
            L"Final.DetectCellsOrientation"));
    EXPECT_THAT(
        DeclaredSettingKeys(L"Paginax.Segmentation\\Logs"), AllOf(SizeIs(7), Contains(L"Final.UseNewCompound")));
    EXPECT_THAT(DeclaredSettingKeys(L"Paginax.Segmentation\\DocumentModelGenerator"), SizeIs(22));
    EXPECT_THAT(DeclaredSettingKeys(L"Paginax.Segmentation\\TableAnalyzer"), SizeIs(5));
    EXPECT_THAT(DeclaredSettingKeys(L"Paginax.Segmentation\\PageAnalysisParams"), SizeIs(11));
    EXPECT_THAT(DeclaredSettingKeys(L"Paginax.Segmentation"), IsEmpty());
}

TEST(DeclaredSettingChoices, LastAsLongAsTheirSetting)
{
    static constexpr CEnumItem items[] = { { 4, L"Four" }, { 0, nullptr } };
    {
        const CCachedEnumSetup setup(L"Test", L"Final.Passing", items, 4);
        const CCachedIntSetup twin(L"Test", L"Final.Passing", 4);
        const CCachedIntSetup other(L"Test", L"Final.Other", 0);
        ASSERT_TRUE(DeclaredSettingChoices(L"Test", L"Final.Passing").has_value());
        EXPECT_EQ(DeclaredSettingChoices(L"Test", L"Final.Passing")->front().Name, L"Four");
        EXPECT_THAT(DeclaredSettingKeys(L"Test"), ElementsAre(L"Final.Passing", L"Final.Other"));
    }
    EXPECT_FALSE(DeclaredSettingChoices(L"Test", L"Final.Passing").has_value());
    EXPECT_THAT(DeclaredSettingKeys(L"Test"), IsEmpty());
}

} // namespace
} // namespace Paginax
