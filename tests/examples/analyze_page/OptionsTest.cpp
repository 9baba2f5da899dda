/*
 * Checks how ParseOptions turns a command line into COptions or refuses it with a CUsageError,
 * whose wording is tested as well. The tests go through small helpers: parsedLine adds the
 * program's name, parsed also puts an image ahead of the options, and outcomeOf reduces one --set
 * to its stored value or to its refusal. Tables of cases compare stored values exactly and
 * messages mostly by a fragment, so a new wording in ParseOptions has to be followed here. The
 * tests share only constants and do not depend on their order.
 */
#include "Options.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using namespace testing;

// The arguments as they follow the program's name.
std::optional<COptions> parsedLine(std::vector<std::string> arguments)
{
    // The name takes argv[0]. It goes in before the pointers are taken, because an insertion moves
    // the strings and would leave earlier c_str() pointers dangling.
    arguments.insert(arguments.begin(), "analyze-page");
    std::vector<const char*> argv;
    // By reference: a copy made for the loop would die with its turn and leave argv pointing at
    // freed text. The strings themselves live in the parameter until ParseOptions has returned.
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // The array has no closing null pointer, so the count alone marks its end.
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// Puts the image first, so that { "--dpi", "300" } becomes analyze-page page.png --dpi 300. With
// the image's place taken, a further bare name is unexpected; the test of a missing image
// therefore calls parsedLine instead.
std::optional<COptions> parsed(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "page.png");
    return parsedLine(std::move(arguments));
}

// What one --set stores, or the message that refuses it.
std::variant<Vexo::CSettingValue, std::string> outcomeOf(const std::string& assignment)
{
    // Only a CUsageError counts as a refusal. Another exception passes through and fails the test
    // that asked.
    try {
        const auto options = parsed({ "--set", assignment });
        // A parse that gives no options, or a number of settings other than one, yields a text
        // that no case expects. The case then fails, and begin() is not read from an empty
        // collection.
        if (!options || options->settings.size() != 1)
            return "no setting stored";
        return options->settings.begin()->second;
    } catch (const CUsageError& error) {
        return error.what();
    }
}

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();
// The fragments leave out the key's name, so that cases of several keys can share them.
const std::string threeStates = "takes Default (0), True (1) or False (2)";
const std::string anyNumber = "takes a number from -2147483648 to 2147483647";
// The two prefixes keep two refusals apart. For a key that takes any number, 12x is not a value,
// while 2147483648 is a whole number that an int cannot hold.
const std::string notAValue = "--set: not a value for this setting: ";
const std::string outOfRange = "--set: the number is out of range: ";

TEST(Options, StoreTheDeclaredValuesOfASettingByNumberOrName)
{
    // The form of the input decides the type that is stored: a number stays an int, and a name
    // becomes a wide string in its declared spelling. So 1 and true are stored differently
    // although both mean True, and DEFAULT is stored as Default.
    const std::vector<std::pair<std::string, Vexo::CSettingValue>> cases{
        { "Final.ProhibitTableDetection=1", 1 },
        { "Final.ProhibitTableDetection=true", L"True" },
        { "Final.ProhibitTableDetection=DEFAULT", L"Default" },
        { "Final.ProhibitTableDetection=2", 2 },
        { "Final.DetectCellsOrientation=False", L"False" },
        { "Final.UseNewCompound=False", L"False" },
        { "Final.UseNewCompound=0", 0 },
        { "Final.ProhibitTwoTextColumnsTableStructureModel=True", L"True" },
        { "Final.ProhibitKeyValueModelSetup=1", 1 },
        { "Final.MixedDirectionTextMode=-1", -1 },
        { "Final.MixedDirectionTextMode=3", 3 },
        { "Final.ModelIdForDetailedLogs=5", 5 },
        { "Final.ModelIdForDetailedLogs=2147483647", intMax },
        { "Final.ModelIdForDetailedLogs=-2147483648", intMin },
        // Decimal, whatever the leading zeros.
        { "Final.ProhibitTableDetection=02", 2 },
        { "Final.ModelIdForDetailedLogs=010", 10 },
        { "Final.ModelIdForDetailedLogs=-0300", -300 },
        // A sign, as the numbers of the other options take it.
        { "Final.ProhibitTableDetection=+1", 1 },
        { "Final.ModelIdForDetailedLogs=+5", 5 },
        { "Final.ModelIdForDetailedLogs= +0300", 300 },
        { "Final.ModelIdForDetailedLogs=-0", 0 },
        { "Final.ModelIdForDetailedLogs=+2147483647", intMax },
        // Blanks around the value and the key are no part of them.
        { "Final.ProhibitTableDetection=1 ", 1 },
        { "Final.ProhibitTableDetection= false", L"False" },
        { "Final.ModelIdForDetailedLogs= 7 ", 7 },
        { " Final.EnableLogs=1", 1 },
        { "Final.UseNewCompound =False", L"False" },
        { "\tFinal.ModelIdForDetailedLogs  = 7", 7 },
    };
    // The expected value is wrapped in the same variant that outcomeOf returns. A refusal thus
    // holds the other alternative, compares unequal and is reported with its assignment.
    for (const auto& [assignment, stored] : cases)
        EXPECT_EQ(outcomeOf(assignment), (std::variant<Vexo::CSettingValue, std::string>(stored))) << assignment;
}

TEST(Options, RefuseAValueThatTheSettingDoesNotTakeAndNameWhatItTakes)
{
    // The numbers beyond 32 bits are picked for what a truncating conversion would make of them:
    // 4294967297 would become 1, 4294967296 would become 0 and 4294967295 would become -1, which
    // are values that the keys in question accept.
    const std::vector<std::pair<std::string, std::string>> cases{
        // A number beyond an int is no value of a key with a range, as any other number outside the range.
        { "Final.ProhibitTableDetection=4294967297",
            notAValue + "Final.ProhibitTableDetection=4294967297; " + "Final.ProhibitTableDetection " + threeStates },
        { "Final.ProhibitTableDetection=99999999999", threeStates },
        { "Final.ProhibitTableDetection=-99999999999", threeStates },
        { "Final.ProhibitTableDetection=4294967296", threeStates },
        { "Final.ProhibitTableDetection=3", threeStates },
        { "Final.ProhibitTableDetection=-1", threeStates },
        { "Final.ProhibitTableDetection=yes", threeStates },
        { "Final.ProhibitTableDetection=", threeStates },
        { "Final.ProhibitTableDetection", threeStates },
        { "Final.ProhibitTableDetection=1 2", threeStates },
        { "Final.ProhibitTableDetection=+-1", threeStates },
        { "Final.ProhibitTableDetection=+", threeStates },
        { "Final.ProhibitTableDetection=1+", threeStates },
        { "Final.UseNewCompound=2", "Final.UseNewCompound takes False (0) or True (1)" },
        { "Final.UseNewCompound=Default", "Final.UseNewCompound takes False (0) or True (1)" },
        { "Final.MixedDirectionTextMode=4294967295", "Final.MixedDirectionTextMode takes -1, 0, 1, 2 or 3" },
        { "Final.MixedDirectionTextMode=-2", "Final.MixedDirectionTextMode takes -1, 0, 1, 2 or 3" },
        // A key that takes any number takes only those that an int holds.
        { "Final.ModelIdForDetailedLogs=2147483648",
            outOfRange + "Final.ModelIdForDetailedLogs=2147483648; Final.ModelIdForDetailedLogs " + anyNumber },
        { "Final.ModelIdForDetailedLogs=-2147483649", outOfRange },
        { "Final.ModelIdForDetailedLogs=+2147483648", outOfRange },
        { "Final.ModelIdForDetailedLogs=+00000000002147483648", outOfRange },
        { "Final.ModelIdForDetailedLogs=99999999999", outOfRange },
        { "Final.ModelIdForDetailedLogs=-99999999999", outOfRange },
        { "Final.ModelIdForDetailedLogs=4294967297", outOfRange },
        { "Final.ModelIdForDetailedLogs=True",
            notAValue + "Final.ModelIdForDetailedLogs=True; " + "Final.ModelIdForDetailedLogs " + anyNumber },
        { "Final.ModelIdForDetailedLogs=12x", notAValue },
        { "Final.ModelIdForDetailedLogs=0x12C", notAValue },
        { "Final.ModelIdForDetailedLogs=1e3", notAValue },
        { "Final.ModelIdForDetailedLogs=3.5", notAValue },
        { "Final.ModelIdForDetailedLogs", notAValue },
        { "Final.ModelIdForDetailedLogs=- 5", notAValue },
        { "Final.ModelIdForDetailedLogs=--5", notAValue },
    };
    for (const auto& [assignment, message] : cases) {
        const auto outcome = outcomeOf(assignment);
        // Fatal, because std::get would throw on a stored value. It leaves the whole test, so the
        // cases after a failure here are not tried.
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << assignment;
        EXPECT_THAT(std::get<std::string>(outcome), HasSubstr(message)) << assignment;
    }
}

TEST(Options, RefuseAKeyThatTheLibraryDoesNotDeclareAndNameTheNearest)
{
    // The comma and blank that end many of the messages pin the first place: "the nearest are
    // Final.SingleLine, " matches only if that key leads the list and another follows it.
    const std::vector<std::pair<std::string, std::string>> cases{
        // Letter case aside, the key itself is nearest; the store's keys are not case-insensitive.
        { "final.prohibittabledetection=1",
            "no setting \"final.prohibittabledetection\"; the nearest are "
            "Final.ProhibitTableDetection, " },
        { "Final.ProhibitTableDetecton=1", "the nearest are Final.ProhibitTableDetection, " },
        { "ProhibitTableDetection=True", "the nearest are Final.ProhibitTableDetection, " },
        { "Final.ProhibitSingleColumnModel=True", "the nearest are Final.ProhibitSingleColumnDocumentModel, " },
        { "Final.SingleLines=True", "the nearest are Final.SingleLine, " },
        { "Final.NoSuchKey=5", "no setting \"Final.NoSuchKey\"; the nearest are " },
        { "Final.=1", "no setting \"Final.\"; the nearest are " },
        // The key is trimmed, and named as trimmed.
        { " Final.NoSuchKey =5", "no setting \"Final.NoSuchKey\"; the nearest are " },
        { "Final. EnableLogs=1", "no setting \"Final. EnableLogs\"; the nearest are Final.EnableLogs, " },
        { "=1", "no setting \"\"; the nearest are " },
        { "", "no setting \"\"; the nearest are " },
    };
    for (const auto& [assignment, message] : cases) {
        const auto outcome = outcomeOf(assignment);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << assignment;
        // The reference points into outcome, which lives to the end of this turn of the loop.
        const std::string& text = std::get<std::string>(outcome);
        EXPECT_THAT(text, StartsWith("--set: the library has no setting ")) << assignment;
        EXPECT_THAT(text, HasSubstr(message)) << assignment;
        // A few keys, each a declared one.
        const std::string nearest = text.substr(text.find("the nearest are ") + 16);
        // The pattern has to match the whole rest: exactly three keys, the last after "or", and
        // nothing behind them.
        EXPECT_THAT(nearest, MatchesRegex("Final\\.[A-Za-z]+, Final\\.[A-Za-z]+ or Final\\.[A-Za-z]+")) << assignment;
    }
}

TEST(Options, ReadTheNumbersOfTheOtherOptionsInDecimal)
{
    // The optional is dereferenced unchecked, so this is only for lines that parse. Read as octal,
    // 0300 would give 192.
    const auto resolutionOf = [](const std::string& resolution) { return parsed({ "--dpi", resolution })->resolution; };
    EXPECT_EQ(resolutionOf("0300"), 300);
    EXPECT_EQ(resolutionOf("+300"), 300);
    // 30 and 4800 are the two ends of the accepted range, and both belong to it.
    EXPECT_EQ(resolutionOf("030"), 30);
    EXPECT_EQ(resolutionOf("4800"), 4800);
    EXPECT_EQ(parsed({ "--region", "0100,0100,0600,0700" })->region, Vexo::CRect(100, 100, 600, 700));
    // A coordinate may be negative, and -010 is -10 where an octal reading would give -8.
    EXPECT_EQ(parsed({ "--table", "-010,00,0800,0900" })->table, Vexo::CRect(-10, 0, 800, 900));
    // Blanks around a number are no part of it.
    EXPECT_EQ(resolutionOf(" 300 "), 300);
    EXPECT_EQ(parsed({ "--region", "100, 100, 600 ,700" })->region, Vexo::CRect(100, 100, 600, 700));
}

TEST(Options, RefuseEachBadOptionWithItsCause)
{
    // The form is judged before the range: 3.5 is not a whole number, while 04801 is one and is
    // refused as Value 4801, without its zero. 99999999999 is quoted in full, so the range is
    // checked before the number is narrowed to an int.
    const std::string notWhole = "--dpi: not a whole number: ";
    const std::string notInRange = " not in range 30 to 4800";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        { { "--dpi", "3.5" }, notWhole + "\"3.5\"" },
        { { "--dpi", "abc" }, notWhole + "\"abc\"" },
        { { "--dpi", "" }, notWhole + "\"\"" },
        { { "--dpi", "300x300" }, notWhole },
        { { "--dpi", "1e3" }, notWhole },
        { { "--dpi", "1_000" }, notWhole },
        { { "--dpi", "3 00" }, notWhole + "\"3 00\"" },
        { { "--dpi", "0x12C" }, notWhole + "\"0x12C\"" },
        { { "--dpi", "+-300" }, notWhole },
        { { "--dpi", "-" }, notWhole },
        // A whole number out of range is refused for its range, however it is written.
        { { "--dpi", "29" }, "--dpi: Value 29" + notInRange },
        { { "--dpi", "04801" }, "--dpi: Value 4801" + notInRange },
        { { "--dpi", "-300" }, "--dpi: Value -300" + notInRange },
        { { "--dpi", "99999999999" }, "--dpi: Value 99999999999" + notInRange },
        { { "--region", "100,100,600,0x2BC" }, "--region: not a whole number: \"0x2BC\"" },
        { { "--region", "100,100,600,7e2" }, "--region: not a whole number: " },
        { { "--table", "100,100,600.5,700" }, "--table: not a whole number: \"600.5\"" },
        { { "--table", "100,100,600,99999999999" },
            "--table: Value 99999999999 not in range -2147483648 to 2147483647" },
        // The objects are always the whole page's.
        { { "--objects", "--region", "100,100,600,700" }, "--objects excludes --region" },
        { { "--table", "100,100,600,700", "--objects" }, "--objects excludes --table" },
        { { "--objects", "--shadow" }, "--objects excludes --shadow" },
        { { "--draw", "" }, "--draw: the path is empty" },
        { { "--dpi", "300", "-dashname.png" }, "The following argument was not expected: -dashname.png" },
    };
    for (const auto& [arguments, message] : cases) {
        const std::string line = ::testing::PrintToString(arguments);
        try {
            // The result is dropped, since returning at all means that the line was taken.
            // ADD_FAILURE records that and lets the remaining cases run.
            parsed(arguments);
            ADD_FAILURE() << line << " taken";
        } catch (const CUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << line;
        }
    }
}

TEST(Options, TellAnUnknownOptionWhereTheImageIsMissing)
{
    // Goes through parsedLine, so no image is present unless the arguments bring one. The text
    // "taken" equals no expected message, so an accepted line fails the comparison.
    const auto refusalOf = [](const std::vector<std::string>& arguments) -> std::string {
        try {
            parsedLine(arguments);
        } catch (const CUsageError& error) {
            return error.what();
        }
        return "taken";
    };
    // With no image on the line, the unknown argument may be the image's own name, so the message
    // adds how to pass it. After -- the same name is taken as the image.
    EXPECT_EQ(refusalOf({ "--dpi", "300", "-dashname.png" }),
        "The following argument was not expected: -dashname.png; a file name that starts with a dash goes after --");
    EXPECT_EQ(refusalOf({ "--dpi", "300" }), "IMAGE is required");
    EXPECT_EQ(parsedLine({ "--dpi", "300", "--", "-dashname.png" })->imagePath, "-dashname.png");
}

TEST(Options, KeepTheLastValueOfEachKey)
{
    // Three assignments for two keys. The last replaces the first together with its type: the name
    // False gives way to the number 1.
    const auto options = parsed({ "--set", "Final.UseNewCompound=False", "--set", "Final.ProhibitTableDetection=2",
        "--set", "Final.UseNewCompound=1" });
    ASSERT_TRUE(options.has_value());
    // ElementsAre checks the order too: the settings come sorted by key and not as they stood on
    // the line.
    EXPECT_THAT(options->settings,
        ElementsAre(Pair(L"Final.ProhibitTableDetection", Vexo::CSettingValue(2)),
            Pair(L"Final.UseNewCompound", Vexo::CSettingValue(1))));
    // One unknown key refuses the whole line, even after a good assignment.
    EXPECT_THROW(parsed({ "--set", "Final.UseNewCompound=1", "--set", "Final.NoSuchKey=1" }), CUsageError);
}

} // namespace
