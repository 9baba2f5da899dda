/*
 * Checks the measures that tell a page's shadow from its text, from marks on single words up to
 * the choice of where to cut a margin. One group fills a shadow description with words and reads
 * back answers, qualities and a region. Another rates, merges and filters columns and rows of
 * text, partly through an estimator run on a single line. The last builds text and noise profiles
 * a thousand columns wide and looks for cuts beside a text kernel. Many expected values sit right
 * beside a limit.
 */
#include "models/shadow/description/ShadowDescription.h"
#include "models/shadow/expert/NoiseProfiles.h"
#include "models/shadow/kernel/TextIntervals.h"
#include "support/TestPage.h"
#include "toolset/geometry/Points.h"

namespace Paginax {
namespace {

using testing::ElementsAre;

constexpr int resolution = 300;

CShadowDescription describe(const CArray<const CWordFragment*>& words)
{
    CShadowDescription description;
    description.SetWordFragments(words);
    description.Initialize();
    return description;
}

TEST(ShadowDescription, MarksHoldForTheirTypes)
{
    // For Sure, Noise and ByTextKernel: shadow, non-shadow or undecided.
    const std::pair<TObjectShadowType, std::string> cases[] = { { OST_SureNonShadow, "nnn" },
        { OST_TextKernelNonShadow, "-nn" }, { OST_NoiseNonShadow, "-n-" }, { OST_TextKernelShadow, "--s" },
        { OST_NoiseShadow, "-ss" }, { OST_SureShadow, "sss" } };
    const CWordFragment word({ 0, 0, 10, 10 });
    for (const auto& [mark, expected] : cases) {
        CShadowDescription description = describe({ &word });
        description.GetObjectShadowPropertyRW(&word).ShadowTypes.Set(mark);
        // The type doubles as the index into the expected string, so the three enumerators must
        // count 0, 1, 2 in the order Sure, Noise, ByTextKernel. For OST_TextKernelNonShadow, "-nn"
        // thus reads: undecided for Sure, non-shadow for the other two.
        for (const TShadowType type : { ST_Sure, ST_Noise, ST_ByTextKernel }) {
            EXPECT_EQ(description.IsDefinitelyShadow(&word, type), expected[type] == 's') << expected;
            EXPECT_EQ(description.IsDefinitelyNonShadow(&word, type), expected[type] == 'n') << expected;
        }
    }
}

TEST(ShadowDescription, MeasuresTheShareOutsideUnlessAMarkDecides)
{
    const CWordFragment crossing({ 90, 0, 110, 10 });
    const CWordFragment inside({ 120, 0, 130, 10 });
    const CWordFragment unknown({ 140, 0, 150, 10 });
    CShadowDescription description = describe({ &crossing, &inside });
    description.SetNonShadowRect({ 100, 0, 500, 500 }, ST_Sure);
    // Two strips of 20 pixels, of which 10 lie left of the rectangle's edge at 100. That is a
    // quarter, hence 256 of 1024, while the word's own rectangle is half outside and gives 512.
    const auto pixels = Image::MakeRegion(CRect(90, 0, 110, 1))->United(CRect(100, 8, 110, 10));

    EXPECT_EQ(description.CalculateShadowQuality(&crossing, nullptr, ST_Sure), CQuality(512));
    EXPECT_EQ(description.CalculateShadowQuality(&crossing, pixels, ST_Sure), CQuality(256));
    EXPECT_EQ(description.CalculateShadowQuality(&unknown, nullptr, ST_Sure), BestQuality);
    // The pixels end at x = 110 and this word starts at 120, so there is nothing of it to take a
    // share of.
    EXPECT_ANY_THROW(description.CalculateShadowQuality(&inside, pixels, ST_Sure));

    // The same mark gives opposite answers: it decides for the word that crosses the border, while
    // the word wholly inside the rectangle stays non-shadow.
    for (const CWordFragment* word : { &crossing, &inside })
        description.GetObjectShadowPropertyRW(word).ShadowTypes.Set(OST_SureShadow);
    EXPECT_EQ(description.CalculateShadowQuality(&crossing, nullptr, ST_Sure), BestQuality);
    EXPECT_EQ(description.CalculateShadowQuality(&inside, nullptr, ST_Sure), WorstQuality);
    description.GetObjectShadowPropertyRW(&crossing).ShadowTypes.Set(OST_SureNonShadow);
    EXPECT_EQ(description.CalculateShadowQuality(&crossing, nullptr, ST_Sure), WorstQuality);
}

TEST(ShadowRegion, GoesAroundTheObjectsThatCrossTheRectangle)
{
    CTestPage page;
    page.Paragraph({ 500, 400, 2100, 2800 });
    const CWordFragment& note = page.Word({ 380, 1000, 490, 1038 });
    const CWordFragment& dirt = page.Word({ 100, 2000, 440, 2040 });
    const auto& words = page.Objects()->WordFragments();
    CShadowDescription description = describe({ words.begin(), words.end() });
    description.SetNonShadowRect({ 400, 300, 2200, 2900 }, ST_Noise);

    const auto region = description.CreateShadowRegion(page.Region(), page.Objects(), 20, &page.Params(), ST_Noise);
    // What comes back is the part of the page that is kept. It bulges to take in the note, which
    // sticks out by 20 of its 110 columns, and draws back from the dirt, which has 300 of 340
    // outside.
    EXPECT_TRUE(region->Contains(CRect(note.Rect())));
    EXPECT_FALSE(region->HasIntersection(CRect(dirt.Rect())));
    EXPECT_FALSE(region->HasIntersection(CRect(2200, 300, 2550, 2900)));
}

CEstimatedTextInterval rated(CSInterval interval, int quality, int count = 1000)
{
    return { interval, { CQuality(quality), count }, { WorstQuality, 0 } };
}

TEST(TextIntervals, MergesColumnsAcrossAQuarterOfTheirWidth)
{
    // A quarter of 400 is 100. The first gap is exactly 100 and closes; the second is 101 and
    // stays. The merged column is 900 wide by then, a quarter of which is 225, so the limit must
    // not come from the merged width.
    CArray<CSInterval> columns{ { 0, 400 }, { 500, 900 }, { 1001, 1401 } };
    mergeHorzTextIntervals(columns);
    EXPECT_THAT(columns, ElementsAre(CSInterval(0, 900), CSInterval(1001, 1401)));
}

TEST(TextIntervals, DropsANarrowColumnOnlyAtTheEdgeOrWhenWeak)
{
    const CEstimatedTextInterval body = rated({ 500, 2000 }, 1000);
    for (const auto& [start, expected] : { std::pair{ 0, 1 }, { 30, 2 } }) {
        CEstimatedTextIntervals columns{ rated({ start, 200 }, 1000), body };
        filterShadowHorzTextIntervals({ 20, 2460 }, 4, columns);
        EXPECT_EQ(SizeOf(columns), expected);
    }
    // The body has quality 1000 and count 1000. Quality 499 is just under half of that and fails
    // despite a good count; count 124 is just under an eighth and fails despite a good quality;
    // 125 passes.
    for (const auto& [quality, count, expected] : { std::tuple{ 499, 900, 1 }, { 700, 124, 1 }, { 700, 125, 2 } }) {
        CEstimatedTextIntervals columns{ rated({ 100, 200 }, quality, count), body };
        filterHorzTextIntervalsByQuality(columns);
        EXPECT_EQ(SizeOf(columns), expected);
    }
}

TEST(TextIntervals, APatchyBodyTakesInWeakerRows)
{
    const auto rowsBeside = [](int bodyQuality) {
        return findVertTextInterval({ rated({ 0, 40 }, 450), rated({ 50, 90 }, bodyQuality) }, false);
    };
    // A row of 450 beside a body of 600 is joined across the gap of 10; beside a body of 700 the
    // same row is left out. At 511, just under half of 1024, no interval comes back.
    EXPECT_EQ(rowsBeside(600), CSInterval(0, 90));
    EXPECT_EQ(rowsBeside(700), CSInterval(50, 90));
    EXPECT_EQ(rowsBeside(511), std::nullopt);
}

// The columns of a page of the given lines and words, and nothing else, rated along the lines.
CEstimatedTextIntervals ratedColumns(
    const CLineFragments& lines, const CArray<const CWordFragment*>& words, const CArray<CSInterval>& columns)
{
    const CTestPage page;
    const CArray<const CBlackSeparator*> rules;
    const CArray<const CDottedSeparator*> dottedRules;
    const CArray<const CWhiteSeparator*> gutters;
    const CTextKernelSource source{ .SkewAngle = 0,
        .TextQualityOnly = false,
        .ExtractedObjects = *page.Objects(),
        .ExtractionParams = page.Params(),
        .WordFragments = words,
        .BlackSeparators = rules,
        .DottedSeparators = dottedRules,
        .WhiteSeparators = gutters };
    const CTextIntervalsEstimator estimator(source, lines, AX_Horizontal, FromPunctsToPixels(4, resolution) + 1);
    return estimator.estimateHorzTextIntervals({ 0, 0, 1000, 200 }, columns);
}

// A page with little text: one line across two columns, its words of the given qualities, the second column also
// holding some stray marks.
CTextEstimate ratedSecondColumnOfALine(int firstWordQuality, int secondWordQuality)
{
    const auto first = MakeObject<CWordFragment>(CSRect{ 100, 100, 300, 140 }, CQuality(firstWordQuality));
    const auto second = MakeObject<CWordFragment>(CSRect{ 600, 100, 800, 140 }, CQuality(secondWordQuality));
    const auto line = MakeObject<CLineFragment>();
    line->AddWordFragment(first.Ptr());
    line->AddWordFragment(second.Ptr());
    line->SetRect(first->Rect() | second->Rect());
    const auto lines = MakeObject<CLineFragments>();
    lines->AddObject(line.Ptr());

    // Keeps the marks alive, since the word list has bare pointers to them.
    CArray<CPtr<const CWordFragment>> marks;
    CArray<const CWordFragment*> words{ first.Ptr(), second.Ptr() };
    // The three marks, 510 to 830, lie in the second column and below the line. They hold that
    // column under the best quality, which leaves room for a lift to show.
    for (const int16_t left : { 510, 620, 730 }) {
        marks.push_back(MakeObject<CWordFragment>(CSRect(left, 150, left + 100, 170), WorstQuality));
        words.push_back(marks.back().Ptr());
    }
    const CEstimatedTextIntervals columns = ratedColumns(*lines, words, { { 50, 400 }, { 500, 850 } });
    EXPECT_EQ(columns[0].Normal.Quality, BestQuality);
    return columns[1].Normal;
}

// Whether in the column or not, a very sure word of the line lifts it, by a half on a page with so little text.
TEST(TextIntervals, AVerySureWordLiftsEveryColumnThatItsLineCrosses)
{
    for (const bool isInColumn : { false, true }) {
        const auto rate = [&](int quality) {
            return isInColumn ? ratedSecondColumnOfALine(900, quality) : ratedSecondColumnOfALine(quality, 600);
        };
        // Nine tenths of 1024 is 921.6: 921 falls short of a very sure word and 922 is the least
        // that reaches it.
        const CTextEstimate plain = rate(921);
        const CTextEstimate lifted = rate(922);
        ASSERT_LT(plain.Quality, BestQuality);
        EXPECT_EQ(lifted.Count, plain.Count);
        EXPECT_EQ(lifted.Quality, plain.Quality | CQuality(512)) << (isInColumn ? "in the column" : "beside it");
    }
}

// A word of a rated line without a quality is an internal error, also where it lies beside the column rated.
TEST(TextIntervals, AWordOfARatedLineWithoutAQualityIsAnInternalError)
{
    const auto unrated = MakeObject<CWordFragment>(CSRect{ 100, 100, 300, 140 });
    const auto rated = MakeObject<CWordFragment>(CSRect{ 600, 100, 800, 140 }, CQuality(600));
    const auto line = MakeObject<CLineFragment>();
    line->AddWordFragment(unrated.Ptr());
    line->AddWordFragment(rated.Ptr());
    line->SetRect(unrated->Rect() | rated->Rect());
    const auto lines = MakeObject<CLineFragments>();
    lines->AddObject(line.Ptr());

    const CArray<const CWordFragment*> words{ unrated.Ptr(), rated.Ptr() };
    EXPECT_THROW(ratedColumns(*lines, words, { { 500, 850 } }), CInternalError);
}

using CSteps = std::initializer_list<std::pair<CSInterval, int>>;

// A thousand columns, the kernel's among them full of text.
CNoiseProfiles profilesOf(CSteps text, CSteps noise)
{
    // The kernel's text is laid first, so a step in the arguments can overwrite it. The intervals
    // come last because they are derived from the finished profiles.
    CNoiseProfiles profiles{ CArray<int>(1000), CArray<int>(1000), { 300, 700 } };
    const auto fill = [](CArray<int>& profile, CSteps steps) {
        for (const auto& [interval, value] : steps)
            std::fill(profile.begin() + interval.start, profile.begin() + interval.end, value);
    };
    fill(profiles.Text, { { profiles.Kernel, 500 } });
    fill(profiles.Text, text);
    fill(profiles.Noise, noise);
    profiles.Intervals = findProfileIntervals(profiles.Sum(), profiles.Text, 20);
    return profiles;
}

TEST(NoiseProfiles, SplitsLongRunsAndFindsTheFirstWidestGap)
{
    // The first run of noise is 80 long and stays whole. The second is 81 long and is split after
    // 20 columns, which leaves 61.
    const CNoiseProfiles profiles =
        profilesOf({ { { 110, 115 }, 1 }, { { 230, 235 }, 1 } }, { { { 0, 80 }, 1 }, { { 100, 181 }, 1 } });
    EXPECT_THAT(std::span(profiles.Intervals).first(3),
        ElementsAre(CSInterval(0, 80), CSInterval(100, 120), CSInterval(120, 181)));
    EXPECT_EQ(findLargeZeroesGap({ 1, 0, 0, 1, 0, 0, 1 }, 0, 7), CSInterval(1, 3));
    // The maximum 5 fills positions 1 to 4, and the answer is the middle of that run, half of 1 +
    // 5; the lone 5 at the end does not count.
    EXPECT_EQ(getMaximumProfilePosition({ 1, 5, 5, 5, 5, 2, 5 }), 3);
}

TEST(NoiseProfiles, AcceptsASeparatorByWhatLiesBeyondIt)
{
    const auto accepts = [](CSteps text, CSteps noise, TSide side = SD_Left) {
        CNoiseProfiles profiles = profilesOf(text, noise);
        const bool result = trySeparatorCutPoint(profiles, { 200, 210 }, side, resolution);
        if (side == SD_Left) {
            // In a profile of 1000, 200 to 210 mirrors to 790 to 800 and the kernel, 300 to 700,
            // mirrors to itself, so the right side must give the left side's answer.
            std::ranges::reverse(profiles.Text);
            std::ranges::reverse(profiles.Noise);
            EXPECT_EQ(trySeparatorCutPoint(profiles, { 790, 800 }, SD_Right, resolution), result);
        }
        return result;
    };
    EXPECT_TRUE(accepts({}, {}));
    EXPECT_FALSE(accepts({ { { 50, 100 }, 10 } }, {}));
    // A little noise between the text and the separator, 20 against a text sum of 500, is enough
    // for the cut; against 5000 in the next case it is not.
    EXPECT_TRUE(accepts({ { { 50, 100 }, 10 } }, { { { 100, 120 }, 1 } }));
    EXPECT_FALSE(accepts({ { { 50, 100 }, 100 } }, { { { 100, 120 }, 1 } }));
    EXPECT_FALSE(accepts({ { { 50, 100 }, 10 } }, { { { 10, 50 }, 100 } }));
    // Noise among the text itself has to exceed half of it: 300 against 500 passes, 250 does not.
    EXPECT_TRUE(accepts({ { { 50, 100 }, 10 } }, { { { 50, 100 }, 6 } }));
    EXPECT_FALSE(accepts({ { { 50, 100 }, 10 } }, { { { 50, 100 }, 5 } }));
    // Noise between the separator and the kernel would stay on the page after the cut, which rules
    // out a left separator but not a top one.
    EXPECT_FALSE(accepts({}, { { { 250, 260 }, 1 } }));
    EXPECT_TRUE(accepts({}, { { { 250, 260 }, 1 } }, SD_Top));
}

TEST(NoiseProfiles, CutsNoiseOffAndKeepsTheNotesInsideIt)
{
    // Heavy enough to leave 32 bits in the bonus for a wide gap.
    const CNoiseProfiles profiles =
        profilesOf({ { { 240, 280 }, 50 } }, { { { 0, 60 }, 900'000 }, { { 900, 920 }, 9 } });
    bool left = false;
    bool right = false;
    // With no separators given, the cut follows the profiles. It falls at 240, after 180 empty
    // columns, which keeps the note; on the right it falls at the kernel's end and drops the noise
    // at 900.
    EXPECT_EQ(
        CSideCutFinder(profiles, 20, resolution).findDenoisedHorzInterval({}, {}, left, right), CSInterval(240, 700));
    EXPECT_FALSE(left || right);

    // A flag set on entry leaves that side at the border, hence the start at 0. On the right the
    // separator has no text beyond it, so the interval ends where it begins and the flag reports
    // it.
    left = true;
    EXPECT_EQ(CSideCutFinder(profiles, 20, resolution).findDenoisedHorzInterval({}, { 800, 810 }, left, right),
        CSInterval(0, 800));
    EXPECT_TRUE(right);
}

TEST(NoiseProfiles, PrefersTheWideGapOfTwoNearlyEqualCuts)
{
    // A little noise between the lines of the margin makes the narrow gap after it score a little better. The heavy
    // noise at the edge takes the wide gap's bonus past 32 bits.
    const CNoiseProfiles profiles =
        profilesOf({ { { 200, 205 }, 10 }, { { 230, 240 }, 10 } }, { { { 0, 20 }, 1'000'000 }, { { 205, 210 }, 12 } });
    bool left = false;
    bool right = false;
    // The wide gap runs from 20 to 200, the narrow one from 210 to 230. Starting at 230 would shed
    // 60 more noise for 50 of text, a gain of just 10, which the 180 columns of the wide gap must
    // outweigh.
    EXPECT_EQ(CSideCutFinder(profiles, 20, resolution).findDenoisedHorzInterval({}, {}, left, right).start, 200);
}

} // namespace
} // namespace Paginax
