// The host's switches for the analysis of a page. All are off in a new object, and the mode is the general one.
// A session reads this very object during each of its calls, and it has no lock: change it only between calls.
#pragma once

#include <paginax/platform/base/Object.h>

#include <string>
#include <string_view>

namespace Paginax {

inline constexpr std::wstring_view PageAnalysisParamsName = L"Paginax.PageAnalysisParams";

// How text of mixed writing directions is treated.
enum TMixedDirectionTextMode : int {
    // Never chosen: not valid in a parameter object.
    MDTM_Unknown = -1,
    // Vertical text is looked for on pages of a CJK script.
    MDTM_General,
    // The same, but a CJK page is not divided into areas of different directions.
    MDTM_CJKUniform,
    // No vertical text is looked for.
    MDTM_CJKHorizontal,
    // Vertical text is looked for whatever the script.
    MDTM_EuropeanBroadcastVerticalTexts
};

class IPageAnalysisParams : public virtual IObject {
public:
    // Loads or stores by the archive's direction. Damaged data, an unknown version or a mode that is not a real one
    // raises ERR_BAD_ARCHIVE, with the archive's name, and leaves the object as it was. Storing an object whose mode
    // is not a real one is the internal error.
    void Serialize(CArchive& archive) override = 0;
    // A new object with the same switches and mode.
    virtual CPtr<IPageAnalysisParams> Duplicate() const = 0;
    // Equal switches and mode. A missing object is not equal; one of another implementation is compared by what it
    // stores.
    virtual bool IsEqualTo(const IPageAnalysisParams* other) const = 0;

    virtual bool IsTableDetectionProhibited() const = 0;
    virtual void ProhibitTableDetection(bool value) = 0;

    virtual bool IsAggressiveTableDetection() const = 0;
    virtual void SetAggressiveTableDetection(bool value) = 0;

    // Pictures and charts.
    virtual bool IsPictureDetectionProhibited() const = 0;
    virtual void ProhibitPictureDetection(bool value) = 0;

    // Text inside charts.
    virtual bool IsChartTextDetectionProhibited() const = 0;
    virtual void ProhibitChartTextDetection(bool value) = 0;

    // Text inside pictures.
    virtual bool IsHiddenTextDetectionProhibited() const = 0;
    virtual void ProhibitHiddenTextDetection(bool value) = 0;

    // Keeps separator blocks out of the layout.
    virtual bool IsSeparatorDetectionProhibited() const = 0;
    virtual void ProhibitSeparatorDetection(bool value) = 0;

    // Keeps blocks of solid colour out of the layout.
    virtual bool IsSolidLayerDetectionProhibited() const = 0;
    virtual void ProhibitSolidLayerDetection(bool value) = 0;

    // Leaves only the CJK, right-to-left, text-only and older-engine models.
    virtual bool IsModelAnalysisProhibited() const = 0;
    virtual void ProhibitModelAnalysis(bool value) = 0;

    // The running-titles and shadow models stop at the first layout they find.
    virtual bool IsGreedyModelAnalysis() const = 0;
    virtual void SetGreedyModelAnalysis(bool value) = 0;

    // A page is never read as a spread of two.
    virtual bool IsDoublePageModelProhibited() const = 0;
    virtual void ProhibitDoublePageModel(bool value) = 0;

    // Dark margins and the strip of a facing page are not looked for while a page is analysed.
    virtual bool IsShadowModelProhibited() const = 0;
    virtual void ProhibitShadowModel(bool value) = 0;

    // Leaves only the CJK and text-only models.
    virtual bool IsTextExtractionModeEnabled() const = 0;
    virtual void EnableTextExtractionMode(bool value) = 0;

    virtual TMixedDirectionTextMode GetMixedDirectionTextMode() const = 0;
    // Takes any value; one that is not a real mode makes the object invalid, so that no session accepts it.
    virtual void SetMixedDirectionTextMode(TMixedDirectionTextMode mode) = 0;

    virtual bool IsSingleColumnModelProhibited() const = 0;
    virtual void ProhibitSingleColumnModel(bool value) = 0;
};

} // namespace Paginax

namespace Vexo {

std::wstring UnicodeStr(Paginax::TMixedDirectionTextMode mode);

} // namespace Vexo
