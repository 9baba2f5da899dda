#include "Options.h"

#include <CLI/CLI.hpp>

namespace {

constexpr int minResolution = 30;
constexpr int maxResolution = 4800;

const std::map<std::string, Folimar::TTextGraphicsType> scripts{ { "latin", Folimar::TGT_Latin },
    { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };

} // namespace

std::optional<COptions> ParseOptions(int argc, const char* const* argv)
{
    COptions options;
    std::string script = "latin";

    CLI::App app("Finds the layout of a page and prints it as JSON.", "analyze-page");
    app.add_option("IMAGE", options.imagePath, "A PNG, JPEG, TIFF or PNM file")->required();
    app.add_option("--dpi", options.resolution, "The resolution; by default the file's if that is plausible, else 300")
        ->check(CLI::Range(minResolution, maxResolution));
    app.add_option("--script", script, "The script of the text")->check(CLI::IsMember(scripts));
    app.add_option("--draw", options.drawingPath, "Paint the result over the page, into this PNG file");
    app.add_flag("--objects", options.showsObjects, "Show the page objects instead of the layout");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        app.exit(help);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw CUsageError(error.what());
    }
    options.script = scripts.at(script);
    return options;
}
