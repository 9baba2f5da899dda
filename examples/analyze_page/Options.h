// The command line.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Settings.h>
#include <paginax/platform/objects/TextGraphicsType.h>

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

// A mistake of the user's, in one line.
class CUsageError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// The library's settings lie in these subsections of its section. Their keys differ, so a key is written to all.
inline constexpr std::array<const wchar_t*, 5> SettingSubsections{ L"Logs", L"PageAnalysisParams",
    L"TableAnalysisParams", L"DocumentModelGenerator", L"TableAnalyzer" };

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
