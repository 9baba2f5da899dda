// What an analysis gave, as values: the blocks of a layout, a table's grid, the part of a page outside its shadow;
// moved by a motion of the page, and held to another within a tolerance, each difference told in words.
#pragma once

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageTransform.h>

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace Paginax {

struct CGrid {
    // The inner lines, from the top and from the left, as a table block gives them.
    std::vector<int> horizontal;
    std::vector<int> vertical;
    std::vector<Folimar::CTableCellPosition> cells;
};

struct CLine {
    CPoint start;
    CPoint end;
};

struct CLaidBlock {
    Folimar::TBlockType type = Folimar::BLT_Container;
    CPtr<const Image::IRegion> region;
    // Tables only.
    CGrid grid;
    // A separator's centre line; the separators of a box.
    std::vector<CLine> lines;
};

// What one operation gave: its blocks, the top one first and then depth first, which is reading order; or the text of
// the exception that it raised.
struct CLaidOut {
    std::optional<std::string> error;
    std::vector<CLaidBlock> blocks;
};

// The one refusal that an operation documents for a sound page: AnalyzeTable finds no table. Any other error differs
// from everything.
inline constexpr const char* NoTableFound = "no table structure found";

CLaidOut LaidOut(const Folimar::ILayout& layout);
CLaidOut LaidOut(const Folimar::ITableBlock& table);
// The part of a page that DetectShadow leaves, as one container.
CLaidOut LaidOut(const Image::IRegion& region);
CLaidOut Failed(std::string error);

// Each region and end as the motion takes it; a table that fills its rectangle fills the moved rectangle's bounds, and
// its lines go through the motion at the table's centre, so that rows and columns change places where the motion
// exchanges the axes, and run the other way where it reverses one.
// What the motion takes beyond `within`, the image that the layout must lie in, is left out, and every block but the
// top one that lies wholly there.
CLaidOut Moved(const CLaidOut& laidOut, const Folimar::CPageTransform& motion, const CRect& within);

enum TDifference {
    D_Blocks, // of another kind or number
    D_Regions, // a block lies off by more than the tolerance
    D_Order, // the reading order of text, tables and pictures
    D_Tables, // a table's lines or cells
    D_Separators, // a separator's ends, or those of the separators of a box
    D_Errors, // one raised an exception and the other did not, or raised another
    D_Count
};

const char* NameOf(TDifference difference);

struct CDifferences {
    std::bitset<D_Count> kinds;
    // Each begins with the name of its kind.
    std::vector<std::string> details;

    bool IsEmpty() const { return kinds.none(); }
    void Add(TDifference kind, std::string detail);
};

// What the actual result has that the expected one has not, or lacks. `what` names the operation in the details.
void Compare(const CLaidOut& expected, const CLaidOut& actual, int tolerance, const std::string& what,
    CDifferences& differences);

std::string TextOf(const CRect& rect);

} // namespace Paginax
