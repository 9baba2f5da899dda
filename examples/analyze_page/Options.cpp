#include "Options.h"

#include <paginax/Segmentation.h>
#include <paginax/platform/base/Text.h>

#include <CLI/CLI.hpp>

#include <charconv>

namespace {

constexpr int minResolution = 30;
constexpr int maxResolution = 4800;

const std::map<std::string, Folimar::TTextGraphicsType> scripts{ { "latin", Folimar::TGT_Latin },
    { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };

constexpr int rectSidesCount = 4;

std::optional<Vexo::CRect> rectOf(const std::vector<int>& sides)
{
    if (sides.empty())
        return std::nullopt;
    const Vexo::CRect rect(sides[0], sides[1], sides[2], sides[3]);
    if (rect.IsEmpty())
        throw CUsageError("the rectangle is empty");
    return rect;
}

// What the library declares that the key takes, in any of its subsections; nothing for a key that it does not
// declare or that takes any number.
std::vector<Vexo::CSettingChoice> choicesOf(const std::wstring& key)
{
    for (const wchar_t* subsection : SettingSubsections) {
        const auto choices =
            Vexo::DeclaredSettingChoices(std::wstring(Paginax::SegmentationName) + L'\\' + subsection, key);
        if (choices && !choices->empty())
            return *choices;
    }
    return {};
}

// "A, B or C", each with its number where the name is not the number.
std::string describe(const std::vector<Vexo::CSettingChoice>& choices)
{
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i) {
        text += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
        const std::string name = Vexo::ToUtf8(choices[i].Name);
        const std::string number = std::to_string(choices[i].Value);
        text += name == number ? name : name + " (" + number + ")";
    }
    return text;
}

std::optional<int> numberOf(const std::string& value)
{
    int number = 0;
    const char* end = value.data() + value.size();
    if (value.empty() || std::from_chars(value.data(), end, number).ptr != end)
        return std::nullopt;
    return number;
}

// A key with a range of values takes only those, by number or by name, so that the library never finds one that it
// cannot use. Any other key takes a number, True or False.
std::pair<std::wstring, Vexo::CSettingValue> settingOf(const std::string& assignment)
{
    const size_t sign = assignment.find('=');
    const std::wstring key = Vexo::FromUtf8(assignment.substr(0, sign));
    const std::string value = sign == std::string::npos ? "" : assignment.substr(sign + 1);
    if (!key.starts_with(L"Final."))
        throw CUsageError("--set: the keys of the settings begin with \"Final.\"");

    const std::optional<int> number = numberOf(value);
    const std::vector<Vexo::CSettingChoice> choices = choicesOf(key);
    if (choices.empty()) {
        if (number)
            return { key, *number };
        for (const char* truth : { "True", "False" }) {
            if (CLI::detail::to_lower(value) == CLI::detail::to_lower(truth))
                return { key, Vexo::FromUtf8(truth) };
        }
        throw CUsageError("--set: not a value for this setting: " + assignment);
    }
    for (const Vexo::CSettingChoice& choice : choices) {
        if (number == choice.Value)
            return { key, choice.Value };
        if (CLI::detail::to_lower(value) == CLI::detail::to_lower(Vexo::ToUtf8(choice.Name)))
            return { key, choice.Name };
    }
    throw CUsageError("--set: not a value for this setting: " + assignment + "; " + Vexo::ToUtf8(key) + " takes "
        + describe(choices));
}

} // namespace

std::optional<COptions> ParseOptions(int argc, const char* const* argv)
{
    COptions options;
    std::string script = "latin";
    std::vector<std::string> assignments;
    std::vector<int> regionSides;
    std::vector<int> tableSides;

    CLI::App app("Finds the layout of a page and prints it as JSON.", "analyze-page");
    app.add_option("IMAGE", options.imagePath, "A PNG, JPEG, TIFF or PNM file")->required();
    app.add_option("--dpi", options.resolution, "The resolution; by default the file's if that is plausible, else 300")
        ->check(CLI::Range(minResolution, maxResolution));
    app.add_option("--script", script, "The script of the text")->check(CLI::IsMember(scripts));
    app.add_option("--draw", options.drawingPath, "Paint the result over the page, into this PNG file");
    app.add_flag("--objects", options.showsObjects, "Show the page objects instead of the layout");
    app.add_option("--set", assignments, "A setting of the library: True, False or a number")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
    const auto addRect = [&](const char* name, std::vector<int>& sides, const char* description) {
        return app.add_option(name, sides, description)
            ->type_name("L,T,R,B")
            ->delimiter(',')
            ->expected(rectSidesCount)
            ->allow_extra_args(false);
    };
    auto* region = addRect("--region", regionSides,
        "Find the text, tables and pictures of this rectangle only (rules and solid layers are the page's)");
    auto* table = addRect("--table", tableSides, "Find the cells of the table in this rectangle")->excludes(region);
    app.add_flag("--shadow", options.detectsShadow, "Find the page within its dark margins and the facing page")
        ->excludes(region, table);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        app.exit(help);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw CUsageError(error.what());
    }
    options.script = scripts.at(script);
    options.region = rectOf(regionSides);
    options.table = rectOf(tableSides);
    for (const std::string& assignment : assignments) {
        const auto [key, value] = settingOf(assignment);
        options.settings[key] = value;
    }
    return options;
}
