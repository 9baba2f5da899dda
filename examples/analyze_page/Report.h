// What was found on a page, in the coordinates of the input, and the two ways to show it.
#pragma once

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

class CPage;

namespace Folimar {
class IBlock;
}

namespace Paginax {
class IExtractedObjects;
}

struct CReportedCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    Vexo::CRect box;
};

// A block or a page object.
struct CReportedItem {
    std::string type;
    Vexo::CPtr<const Image::IRegion> region;
    // Further keys of its JSON object.
    std::map<std::string, std::variant<bool, int, std::string>> details;
    std::vector<CReportedCell> cells;
    std::vector<CReportedItem> children;
};

using CReport = std::vector<CReportedItem>;

CReport ReportObjects(const Paginax::IExtractedObjects& objects, const CPage& page);
// Blocks of which nothing lies on the input are left out.
CReport ReportBlocks(const std::vector<Vexo::CPtr<Folimar::IBlock>>& blocks, const CPage& page);

std::string ToJson(const CReport& report, const CPage& page);

// The items over a pale copy of the page, coloured by type. Numbers give the reading order.
Vexo::CPtr<Image::IImage> Draw(const CReport& report, const CPage& page, bool isNumbered);
