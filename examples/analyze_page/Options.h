// The command line.
#pragma once

#include <paginax/platform/objects/TextGraphicsType.h>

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
};

// Nothing when only the help was asked for, and has been printed.
std::optional<COptions> ParseOptions(int argc, const char* const* argv);
