#include "Options.h"

#include <paginax/Segmentation.h>
#include <paginax/platform/base/Text.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <ranges>

namespace {

constexpr int minResolution = 30;
constexpr int maxResolution = 4800;

const std::map<std::string, Folimar::TTextGraphicsType> scripts{ { "latin", Folimar::TGT_Latin },
    { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };

constexpr int rectSidesCount = 4;

// A number of the command line is whole and decimal, with a sign or leading zeros if need be, and blanks around it
// (as in "100, 100, 600, 700"): CLI11 alone would read 0300 as octal and 0x12C as hex. This is the number written
// plainly, or nothing when the text is no such number; one beyond an int is left for its range to refuse.
std::optional<std::string> plainWholeNumber(const std::string& text)
{
    const std::string number = CLI::detail::trim_copy(text);
    const size_t signSize = !number.empty() && (number.front() == '+' || number.front() == '-') ? 1 : 0;
    const std::string digits = number.substr(signSize);
    if (digits.empty() || !std::ranges::all_of(digits, [](char letter) { return letter >= '0' && letter <= '9'; }))
        return std::nullopt;
    const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    return (number.front() == '-' ? "-" : "") + digits.substr(first);
}

// The number is written back plainly, which CLI11 then reads as it is meant.
CLI::Validator wholeNumber()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<std::string> number = plainWholeNumber(text);
            if (!number)
                return "not a whole number: \"" + text + "\"";
            text = *number;
            return {};
        },
        "");
}

// The range of a number without the help showing it, where the help names another type.
CLI::Validator anyInt()
{
    return CLI::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).description("");
}

std::optional<Vexo::CRect> rectOf(const std::vector<int>& sides)
{
    if (sides.empty())
        return std::nullopt;
    const Vexo::CRect rect(sides[0], sides[1], sides[2], sides[3]);
    if (rect.IsEmpty())
        throw CUsageError("the rectangle is empty");
    return rect;
}

// How many declared keys a mistyped one is shown beside.
constexpr size_t nearestKeysShown = 3;

std::wstring sectionOf(const wchar_t* subsection)
{
    return std::wstring(Paginax::SegmentationName) + L'\\' + subsection;
}

// What the library declares that the key takes, in any of its subsections: an empty list when it takes any number,
// nothing when no subsection declares it.
std::optional<std::vector<Vexo::CSettingChoice>> choicesOf(const std::wstring& key)
{
    for (const wchar_t* subsection : SettingSubsections) {
        if (auto choices = Vexo::DeclaredSettingChoices(sectionOf(subsection), key))
            return choices;
    }
    return std::nullopt;
}

// The edits of single letters that make the one text the other.
size_t editDistance(const std::string& from, const std::string& to)
{
    std::vector<size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), size_t{ 0 });
    for (const char letter : from) {
        size_t diagonal = row[0]++;
        for (size_t column = 1; column <= to.size(); ++column) {
            const size_t replaced = diagonal + (letter == to[column - 1] ? 0 : 1);
            diagonal = row[column];
            row[column] = std::min({ replaced, row[column] + 1, row[column - 1] + 1 });
        }
    }
    return row.back();
}

// The declared keys that differ least from the key, letter case aside; the first declared among equals.
std::vector<std::string> nearestKeys(const std::string& key)
{
    std::vector<std::pair<size_t, std::string>> keys;
    for (const wchar_t* subsection : SettingSubsections) {
        for (const std::wstring& declared : Vexo::DeclaredSettingKeys(sectionOf(subsection))) {
            const std::string name = Vexo::ToUtf8(declared);
            keys.emplace_back(editDistance(CLI::detail::to_lower(key), CLI::detail::to_lower(name)), name);
        }
    }
    std::ranges::stable_sort(keys, {}, &std::pair<size_t, std::string>::first);
    std::vector<std::string> nearest;
    for (const auto& [distance, name] : keys | std::views::take(nearestKeysShown))
        nearest.push_back(name);
    return nearest;
}

// "A, B or C".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// "A, B or C", each with its number where the name is not the number; for a key that takes any number, its range.
std::string describe(const std::vector<Vexo::CSettingChoice>& choices)
{
    if (choices.empty()) {
        return "a number from " + std::to_string(std::numeric_limits<int>::min()) + " to "
            + std::to_string(std::numeric_limits<int>::max());
    }
    std::vector<std::string> items;
    for (const Vexo::CSettingChoice& choice : choices) {
        const std::string name = Vexo::ToUtf8(choice.Name);
        const std::string number = std::to_string(choice.Value);
        items.push_back(name == number ? name : name + " (" + number + ")");
    }
    return listed(items);
}

struct CNumber {
    std::optional<int> Value;
    // Written as a number, but beyond those that a setting holds.
    bool IsOutOfRange = false;
};

// Read as the numbers of the other options are.
CNumber numberOf(const std::string& value)
{
    const std::optional<std::string> plain = plainWholeNumber(value);
    if (!plain)
        return {};
    // A plain number is read whole; it fails only beyond an int.
    int number = 0;
    if (std::from_chars(plain->data(), plain->data() + plain->size(), number).ec == std::errc::result_out_of_range)
        return { std::nullopt, true };
    return { number };
}

// A key takes only the values that the library declares for it, by number or by name, so that the library never finds
// one that it cannot use: a key with a range of values those, any other key a number.
std::pair<std::wstring, Vexo::CSettingValue> settingOf(const std::string& assignment)
{
    const size_t sign = assignment.find('=');
    // Blanks around the key and the value are no part of them, as around the numbers of the other options.
    const std::string keyName = CLI::detail::trim_copy(assignment.substr(0, sign));
    const std::wstring key = Vexo::FromUtf8(keyName);
    const std::string value = sign == std::string::npos ? "" : CLI::detail::trim_copy(assignment.substr(sign + 1));
    const auto choices = choicesOf(key);
    if (!choices) {
        throw CUsageError(
            "--set: the library has no setting \"" + keyName + "\"; the nearest are " + listed(nearestKeys(keyName)));
    }

    const CNumber number = numberOf(value);
    const std::string takes = "; " + keyName + " takes " + describe(*choices);
    if (choices->empty()) {
        if (number.Value)
            return { key, *number.Value };
        if (number.IsOutOfRange)
            throw CUsageError("--set: the number is out of range: " + assignment + takes);
    }
    for (const Vexo::CSettingChoice& choice : *choices) {
        if (number.Value == choice.Value)
            return { key, choice.Value };
        if (CLI::detail::to_lower(value) == CLI::detail::to_lower(Vexo::ToUtf8(choice.Name)))
            return { key, choice.Name };
    }
    throw CUsageError("--set: not a value for this setting: " + assignment + takes);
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
        ->transform(wholeNumber())
        ->check(CLI::Range(minResolution, maxResolution));
    app.add_option("--script", script, "The script of the text")->check(CLI::IsMember(scripts));
    app.add_option("--draw", options.drawingPath,
           "Paint the result over the page, into this file; its extension chooses the format, PNG, JPEG, TIFF or PNM, "
           "and a path without one gives PNG")
        ->check([](const std::string& path) { return path.empty() ? "the path is empty" : ""; });
    auto* objects = app.add_flag("--objects", options.showsObjects, "Show the page objects instead of the layout");
    app.add_option("--set", assignments, "A setting of the library: True, False or a number")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
    const auto addRect = [&](const char* name, std::vector<int>& sides, const char* description) {
        return app.add_option(name, sides, description)
            ->type_name("L,T,R,B")
            ->delimiter(',')
            ->expected(rectSidesCount)
            ->allow_extra_args(false)
            ->transform(wholeNumber())
            ->check(anyInt());
    };
    auto* region = addRect("--region", regionSides,
        "Find the text, tables and pictures of this rectangle only (rules and solid layers are the page's)");
    auto* table = addRect("--table", tableSides, "Find the cells of the table in this rectangle")->excludes(region);
    auto* shadow =
        app.add_flag("--shadow", options.detectsShadow, "Find the page within its dark margins and the facing page")
            ->excludes(region, table);
    // The objects are those of the whole page, whatever the operation.
    objects->excludes(region, table, shadow);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        app.exit(help);
        return std::nullopt;
    } catch (const CLI::RequiredError& error) {
        // An unknown option where the image is missing is most likely a file name that starts with a dash.
        if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty()) {
            throw CUsageError(
                std::string(CLI::ExtrasError(unknown).what()) + "; a file name that starts with a dash goes after --");
        }
        throw CUsageError(error.what());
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
