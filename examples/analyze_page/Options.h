// The command line.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Settings.h>
#include <paginax/platform/objects/TextGraphicsType.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

// A mistake of the user's, in one line.
class CUsageError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

struct COptions {
    std::string imagePath;
    std::optional<int> resolution;
    Folimar::TTextGraphicsType script = Folimar::TGT_Latin;
    // Empty when nothing is to be drawn.
    std::string drawingPath;
    bool showsObjects = false;
    // The library's own settings, by their keys.
    std::map<std::wstring, Vexo::CSettingValue> settings;
    // At most one of these three, which choose another operation than the analysis of the whole page.
    std::optional<Vexo::CRect> region;
    std::optional<Vexo::CRect> table;
    bool detectsShadow = false;
};

// Nothing when only the help was asked for, and has been printed.
std::optional<COptions> ParseOptions(int argc, const char* const* argv);
