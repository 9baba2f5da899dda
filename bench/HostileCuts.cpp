// Files of the hostile corpus cut anywhere: the corpus makes each of them and decides from the bytes that are left
// whether every reader must refuse it, a cut within a header too.

#include "HostileEdits.h"
#include "HostileVariants.h"
#include "support/FileTest.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Image;

// So small that some cuts end within the image header, which takes the first 33 bytes of a PNG.
const std::string tinyPage = "drawn/table+size16x16";
constexpr size_t pngSignatureSize = 8;
constexpr size_t pngHeaderEnd = 33;
constexpr int mostKeptShare = 99;

class HostileCuts : public CFileTest { };

TEST_F(HostileCuts, TellsAPngThatKeepsEveryRowAtEveryLengthOfIt)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const std::vector<char> whole = ReadFileBytes(MakeVariant(tinyPage + ".png", sources, folder).Path);
    std::optional<size_t> firstHolding;
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        bool holds = false;
        ASSERT_NO_THROW(holds = PngHoldsEveryRow({ whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length) }));
        if (holds && !firstHolding)
            firstHolding = length;
        // Once every row is held, what a longer file adds is only its end.
        EXPECT_EQ(holds, firstHolding.has_value());
    }
    ASSERT_TRUE(firstHolding.has_value());
    EXPECT_GT(*firstHolding, pngHeaderEnd);
}

TEST_F(HostileCuts, MakesEveryCutOfAPngAndRefusesWhatLosesARow)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    int cutWithinHeader = 0;
    for (int share = 1; share <= mostKeptShare; ++share) {
        const std::string variant = tinyPage + "+cut" + std::to_string(share) + ".png";
        SCOPED_TRACE(variant);
        CVariantFile file;
        ASSERT_NO_THROW(file = MakeVariant(variant, sources, folder));
        EXPECT_TRUE(file.IsDamaged);
        const bool isWithinHeader = std::filesystem::file_size(file.Path) < pngHeaderEnd;
        cutWithinHeader += isWithinHeader ? 1 : 0;
        if (isWithinHeader) {
            EXPECT_TRUE(file.MustBeRefused);
        }
        if (!file.MustBeRefused)
            continue;
        // Without the whole signature, the file is no PNG that a reader can tell.
        const std::string verdict = VerdictOf(file.Path);
        if (std::filesystem::file_size(file.Path) < pngSignatureSize) {
            EXPECT_NE(verdict, "accepted");
            continue;
        }
        EXPECT_THAT(verdict,
            testing::AnyOf(
                testing::HasSubstr("truncated or damaged"), testing::HasSubstr("the image's header is damaged")));
    }
    EXPECT_GT(cutWithinHeader, 0);
}

} // namespace
} // namespace Paginax
