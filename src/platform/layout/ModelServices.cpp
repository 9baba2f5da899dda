/*
 * Answers two kinds of question: whether enum values, orientations and whole layouts are well
 * formed, and which script a language is written in. IsValidLayout starts at the top block and
 * goes down through isValidBlock, isValidTable and areValidBlocks, stopping at the first failure.
 * The script answers rest on a table of languages and on isOrdinaryScript, which also helps to
 * decide which scripts count as equivalent. Both services keep no state and are registered by
 * name.
 */
#include <paginax/platform/layout/ModelServices.h>

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/Layout.h>

#include <algorithm>

namespace Folimar {
namespace {

// Compares the count with what is left after first and does not add the two, which could overflow.
// In a grid of 3, first 1 with count 2 fits, since 2 is left, but count 3 does not.
bool isOnGrid(int first, int count, int gridSize)
{
    return first >= 0 && count >= 1 && count <= gridSize - first;
}

class CValidationServices final : public IValidationServices {
public:
    // These range checks rely on the order of the enum values, and the unknown value counts as
    // valid.
    bool IsValidRotationType(TRotationType type) const override { return type >= RT_Unknown && type <= RT_UpsideDown; }
    bool IsValidInversionType(TInversionType type) const override { return type >= IT_Unknown && type <= IT_Inverted; }
    bool IsValidTextGraphicsType(TTextGraphicsType type) const override { return IsValidScript(type); }
    bool IsValidTextReadingType(TTextReadingType type) const override
    {
        return type >= TRT_Unknown && type <= TRT_Vertical;
    }
    bool IsValidInfoProcessingMode(TInfoProcessingMode mode) const override
    {
        return mode >= IPM_Unknown && mode <= IPM_Hidden;
    }
    bool IsValidOrientation(const IOrientation* orientation) const override
    {
        return orientation != nullptr && IsValidRotationType(orientation->Rotation());
    }
    bool IsValidTextOrientation(const ITextOrientation* orientation) const override
    {
        return orientation != nullptr && IsValidOrientation(&orientation->Orientation())
            && IsValidTextReadingType(orientation->ReadingType());
    }
    bool IsValidLayout(const ILayout* layout) const override
    {
        return layout != nullptr && isValidBlock(&layout->TopBlock());
    }

private:
    bool isValidBlock(const IBlock* block) const;
    bool isValidTable(const ITableBlock& table) const;

    bool areValidBlocks(const auto& blocks) const
    {
        return std::ranges::all_of(blocks, [this](const IBlock* block) { return isValidBlock(block); });
    }
};

// The checks common to all blocks come first, then those of the kind. A block of no special kind
// passes if it has no children or if all its children are valid; a null entry among them fails the
// whole layout.
bool CValidationServices::isValidBlock(const IBlock* block) const
{
    if (block == nullptr || !IsValidInfoProcessingMode(block->Presence()))
        return false;
    if (const auto* text = DynamicCast<ITextBlock>(block))
        return IsValidTextOrientation(&text->TextOrientation()) && IsValidInversionType(text->InversionType());
    if (const auto* table = DynamicCast<ITableBlock>(block))
        return isValidTable(*table);
    if (const auto* box = DynamicCast<ISeparatorsBoxBlock>(block))
        return areValidBlocks(box->Separators());
    return block->Children() == nullptr || areValidBlocks(*block->Children());
}

// A cell may lack a text block, unlike a container's child, which must not be null. Equal
// neighbouring lines count as sorted, so a row or column without extent is accepted.
bool CValidationServices::isValidTable(const ITableBlock& table) const
{
    const auto isValidCell = [&](const CTableBlockCell& cell) {
        return isOnGrid(cell.Position.FirstColumn, cell.Position.ColumnCount, table.ColumnCount())
            && isOnGrid(cell.Position.FirstRow, cell.Position.RowCount, table.RowCount())
            && (cell.TextBlock == nullptr || isValidBlock(cell.TextBlock));
    };
    return std::ranges::is_sorted(table.HorizontalLines()) && std::ranges::is_sorted(table.VerticalLines())
        && std::ranges::all_of(table.Cells(), isValidCell);
}

// Letters side by side, with few marks: such scripts are all extracted alike.
bool isOrdinaryScript(TTextGraphicsType type)
{
    return !IsCjk(type) && !IsRightToLeft(type) && !HasDiacritics(type);
}

// A language that is absent here is taken as Latin, so one in another script needs an entry.
constexpr std::pair<TLanguageId, TTextGraphicsType> nonLatinLanguages[] = {
    { LID_Russian, TGT_Cyrillic },
    { LID_Greek, TGT_Greek },
    { LID_Chinese, TGT_Chinese },
    { LID_Japanese, TGT_Japanese },
    { LID_Korean, TGT_Korean },
    { LID_Thai, TGT_Thai },
    { LID_Hebrew, TGT_Hebrew },
    { LID_Arabic, TGT_Arabic },
    { LID_Persian, TGT_Arabic },
    { LID_Urdu, TGT_Arabic },
    { LID_Vietnamese, TGT_Vietnamese },
};

class CLanguageServices final : public ILanguageServices {
public:
    TTextGraphicsType GetTextGraphicsType(TLanguageId language) const override
    {
        for (const auto& [id, type] : nonLatinLanguages) {
            if (id == language)
                return type;
        }
        return TGT_Latin;
    }

    // The first script that is not ordinary decides at once, whatever came before it. Otherwise
    // the first one other than Latin is kept: English, Russian and Greek give Cyrillic, and adding
    // Japanese at the end gives Japanese.
    TTextGraphicsType GetTextGraphicsType(const IRecognizerParams* params) const override
    {
        if (params == nullptr)
            return TGT_Latin;
        TTextGraphicsType result = TGT_Latin;
        for (const CBaseLanguage& language : params->TextLanguage().BaseLanguages) {
            const TTextGraphicsType type = GetTextGraphicsType(language.Id);
            if (!isOrdinaryScript(type))
                return type;
            if (result == TGT_Latin)
                result = type;
        }
        return result;
    }

    // Hebrew and Arabic are not equivalent, though both run right to left, since only CJK and
    // ordinary scripts are grouped.
    bool AreTextGraphicTypesEquivalent(TTextGraphicsType first, TTextGraphicsType second) const override
    {
        return first == second || (IsCjk(first) && IsCjk(second))
            || (isOrdinaryScript(first) && isOrdinaryScript(second));
    }
};

const CClassRegistrar<CValidationServices> validationRegistrar(L"Folimar.ValidationServices");
const CClassRegistrar<CLanguageServices> languageRegistrar(L"Folimar.LanguageServices");

} // namespace
} // namespace Folimar
