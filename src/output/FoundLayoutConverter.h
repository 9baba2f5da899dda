// Maps a layout that was found on a turned, mirrored, straightened or inverted copy of a page back onto the page.
// Text, pictures and charts lose their holes and become a block for each connected piece; a table keeps its grid.
#pragma once

#include "found/FoundLayout.h"

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CFoundTableBlock;

// Both answer whether the conversion is to go on.
class CFoundLayoutConverterCallback {
public:
    virtual ~CFoundLayoutConverterCallback() = default;

    // Before every table.
    virtual bool ReportConversionWarning(const CFoundBlock*) { return false; }
    // The block cannot be converted; going on leaves it out.
    virtual bool ReportConversionError(const CFoundBlock*) { return false; }
};

// What the page models want: tables are tried, and any error ends the conversion.
class CStrictConversionCallback : public CFoundLayoutConverterCallback {
public:
    bool ReportConversionWarning(const CFoundBlock*) override { return true; }
};

class CFoundLayoutConverter {
public:
    // The two must differ.
    CFoundLayoutConverter(const Folimar::IPageObjects* source, const Folimar::IPageObjects* destination);

    // Coordinates come from the page objects; these tell what becomes of lines, rows and columns.
    void SetRotation(Folimar::TRotationType value) { rotation = value; }
    void SetVerticalMirror(bool value) { isMirrored = value; }
    // Slanted blocks are then given simple outlines that keep clear of each other.
    void SetSkewRecalculated(bool value) { isSkewRecalculated = value; }

    // The blocks, clipped to a region of the source. Null when the callback stopped the conversion.
    CPtr<CFoundLayout> Convert(
        const Image::IRegion* region, const CFoundLayout* layout, CFoundLayoutConverterCallback& callback) const;

    // Clipped to both pages; something must lie on each. From a page to itself nothing changes.
    static CSRect ConvertRect(const CSRect& rect, const Folimar::IPageObjects* from, const Folimar::IPageObjects* to);
    static CPtr<const Image::IRegion> ConvertRegion(
        const Image::IRegion* region, const Folimar::IPageObjects* from, const Folimar::IPageObjects* to);

private:
    const CPtr<const Folimar::IPageObjects> source;
    const CPtr<const Folimar::IPageObjects> destination;
    Folimar::TRotationType rotation = Folimar::RT_NoRotation;
    bool isMirrored = false;
    bool isSkewRecalculated = false;

    CPtr<const Image::IRegion> materialRegion(const CFoundBlock& block) const;
    bool convertChildren(const CFoundContainerBlock& container, const Image::IRegion& clipRegion,
        CFoundContainerBlock& target, CFoundLayoutConverterCallback& callback) const;
    bool convertBlock(const CFoundBlock& block, const Image::IRegion& region, CFoundContainerBlock& target,
        CFoundLayoutConverterCallback& callback) const;
    CPtr<Image::IRegion> fillTextHoles(const CFoundTextBlock& block, const Image::IRegion& region) const;
    // Null when the grid does not survive.
    CPtr<CFoundTableBlock> convertTable(const CFoundTableBlock& table, const CSRect& rect) const;
};

} // namespace Paginax
