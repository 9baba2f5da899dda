// What a host's recogniser may answer: the library takes what a real engine gives, and refuses what Recognizer.h rules
// out with words that name the rule, before any of it reaches the analysis.
#include "support/HostText.h"

#include <paginax/platform/image/Image.h>

#include <gmock/gmock.h>

#include <climits>

namespace Paginax {
namespace {

using namespace testing;

// A host's session that answers what it is given.
class CHostSession final : public IRecognizerSession {
public:
    int margin = 2;
    // One test replaces this after the session has been wrapped and asked once, so the wrapper
    // must not keep an earlier answer. The default is a text without lines, not null.
    CPtr<const IRecognizerText> answer = HostText({});
    CArray<Folimar::CCharRecognitionVariant> characters;

    bool IsAvailable() const override { return true; }
    int Margin() const override { return margin; }
    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest&) override { return answer; }
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest&) override
    {
        return characters;
    }
};

// The text of the internal error that an answer raises, or nothing.
std::string refusalOf(const std::function<void()>& ask)
{
    // Only CInternalError is turned into text; an exception of another type goes on to the test
    // framework and fails the test.
    try {
        ask();
    } catch (const CInternalError& error) {
        return error.what();
    }
    // Without a refusal the result is empty, and a HasSubstr check for the expected words then
    // fails.
    return {};
}

CWordRecognitionVariant reading(std::wstring_view letters, int weight = 1)
{
    return { .Text = CUnicodeString(letters), .ShapeScore = 10, .Weight = weight };
}

TEST(RecognizerAnswers, RefuseWhatTheHeaderRulesOutWithTheRule)
{
    struct CCase {
        const char* name;
        CPtr<const IRecognizerText> answer;
        const char* refusal;
    };
    const auto good = HostWord({ reading(L"17") });
    const CCase cases[] = {
        { "null text", nullptr, "IRecognizerSession: RecognizeText answered null" },
        { "null line", HostText({ HostLine({ good }), nullptr }),
            "IRecognizerSession: RecognizeText gave a null line 1" },
        { "null word", HostText({ HostLine({ good }), HostLine({ good, good, nullptr }) }),
            "IRecognizerSession: RecognizeText gave a null word 2 of line 1" },
        { "word without readings", HostText({ HostLine({ good, HostWord({}) }) }),
            "IRecognizerSession: RecognizeText gave word 1 of line 0 without readings" },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto host = MakeObject<CHostSession>();
        host->answer = test.answer;
        // Wrapping and asking both happen inside the lambda, so it does not matter to this check
        // which of them raises the error.
        EXPECT_THAT(refusalOf([&] { CheckedRecognizerSession(*host)->RecognizeText({}); }), HasSubstr(test.refusal));
    }
}

TEST(RecognizerAnswers, RefuseAMarginBelowZeroAndTakeOneWiderThanAnyImageAsTheWholeImage)
{
    struct CCase {
        int margin;
        int taken; // -1: refused
    };
    for (const CCase test : { CCase{ 0, 0 }, CCase{ 2, 2 }, CCase{ Image::MaxImageDimension, Image::MaxImageDimension },
             CCase{ Image::MaxImageDimension + 1, Image::MaxImageDimension },
             CCase{ INT_MAX, Image::MaxImageDimension }, CCase{ -1, -1 }, CCase{ -40, -1 }, CCase{ INT_MIN, -1 } }) {
        SCOPED_TRACE(test.margin);
        const auto host = MakeObject<CHostSession>();
        host->margin = test.margin;
        // Wrapping stays outside refusalOf: a negative margin must not raise anything until
        // Margin() is asked.
        const auto checked = CheckedRecognizerSession(*host);
        if (test.taken >= 0) {
            EXPECT_EQ(checked->Margin(), test.taken);
            continue;
        }
        EXPECT_THAT(refusalOf([&] { checked->Margin(); }),
            HasSubstr("IRecognizerSession: Margin() is " + std::to_string(test.margin) + ", and must be at least 0"));
    }
}

TEST(RecognizerAnswers, TakeAWeightBelowZeroAsZeroAndEveryOtherAsItIs)
{
    struct CCase {
        int weight;
        int taken;
    };
    for (const CCase test : { CCase{ 3, 3 }, CCase{ 0, 0 }, CCase{ INT_MAX, INT_MAX }, CCase{ -1, 0 }, CCase{ -7, 0 },
             CCase{ INT_MIN, 0 } }) {
        SCOPED_TRACE(test.weight);
        const auto host = MakeObject<CHostSession>();
        // Both readings get the weight, so that raising only the first one to zero would be
        // noticed.
        host->answer =
            HostText({ HostLine({ HostWord({ reading(L"to", test.weight), reading(L"lo", test.weight) }) }) });
        const auto answer = CheckedRecognizerSession(*host)->RecognizeText({});
        const auto variants = answer->Lines()[0]->Words()[0]->Variants();
        ASSERT_EQ(SizeOf(variants), 2);
        EXPECT_EQ(variants[0].Weight, test.taken);
        EXPECT_EQ(variants[1].Weight, test.taken);
    }
}

TEST(RecognizerAnswers, TakeEmptyTextsAndKeepEveryReadingInItsOrder)
{
    const auto host = MakeObject<CHostSession>();
    const auto checked = CheckedRecognizerSession(*host);
    EXPECT_TRUE(checked->RecognizeText({})->Lines().empty());

    // A line without words and a reading with empty text are valid, unlike a word with no readings
    // at all.
    host->answer = HostText(
        { HostLine({}), HostLine({ HostWord({ reading(L""), reading(L"l", 4) }), HostWord({ reading(L"17", 2) }) }) });
    const auto answer = checked->RecognizeText({});
    ASSERT_EQ(SizeOf(answer->Lines()), 2);
    EXPECT_TRUE(answer->Lines()[0]->Words().empty());
    const auto words = answer->Lines()[1]->Words();
    ASSERT_EQ(SizeOf(words), 2);
    ASSERT_EQ(SizeOf(words[0]->Variants()), 2);
    EXPECT_EQ(words[0]->Variants()[0].Text, L"");
    EXPECT_EQ(words[0]->Variants()[1].Text, L"l");
    EXPECT_EQ(words[0]->Variants()[1].Weight, 4);
    EXPECT_EQ(words[1]->BestVariant().Text, L"17");
    // The list runs over the words of all lines. The first word gives its first reading, the empty
    // one of weight 1, although the second weighs 4.
    EXPECT_THAT(answer->BestVariants(),
        ElementsAre(Pointee(Field(&CWordRecognitionVariant::Text, L"")),
            Pointee(Field(&CWordRecognitionVariant::Text, L"17"))));

    // Character answers are taken with numbers at both ends of int, and with nothing or an empty
    // string as their first part; just their count is checked.
    host->characters = { { {}, INT_MIN }, { { L"" }, INT_MAX } };
    EXPECT_EQ(SizeOf(checked->RecognizeCharacter({})), 2);
}

TEST(RecognizerAnswers, SumScoresOfAnyValueToTheNearestEndOfInt)
{
    struct CCase {
        int shape, geometry, language;
        int total;
    };
    // The sum must not wrap: INT_MAX + 1 stays INT_MAX and INT_MIN - 1 stays INT_MIN. Opposite
    // extremes still cancel exactly: INT_MAX + INT_MIN + 5 is -1 + 5 = 4.
    for (const CCase test : { CCase{ 10, -3, 1, 8 }, CCase{ INT_MAX, 0, 0, INT_MAX }, CCase{ INT_MAX, 1, 0, INT_MAX },
             CCase{ INT_MAX, INT_MAX, INT_MAX, INT_MAX }, CCase{ INT_MIN, -1, 0, INT_MIN },
             CCase{ INT_MIN, INT_MIN, INT_MIN, INT_MIN }, CCase{ INT_MAX, INT_MIN, 5, 4 } }) {
        const CWordRecognitionVariant variant{
            .ShapeScore = test.shape, .GeometryScore = test.geometry, .LanguageScore = test.language
        };
        EXPECT_EQ(variant.TotalScore(), test.total) << test.shape << " " << test.geometry << " " << test.language;
    }
}

TEST(RecognizerAnswers, AreCheckedOnceHoweverOftenTheSessionIsHandedOn)
{
    const auto host = MakeObject<CHostSession>();
    const auto checked = CheckedRecognizerSession(*host);
    EXPECT_NE(checked.Ptr(), host.Ptr());
    // Wrapping a checked session gives back that same object, so code may wrap whatever it is
    // handed without stacking checks.
    EXPECT_EQ(CheckedRecognizerSession(*checked).Ptr(), checked.Ptr());
}

} // namespace
} // namespace Paginax
