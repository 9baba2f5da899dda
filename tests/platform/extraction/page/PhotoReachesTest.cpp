// The photos' reaches are asked by position; each answer must be that of the walk over every reach, kept here as it
// was written before the index.
#include "platform/extraction/page/PhotoReaches.h"
#include "support/RandomNumbers.h"

#include <gtest/gtest.h>

namespace Paginax::Extraction {
namespace {

class CRandomShapes : public CRandomNumbers {
public:
    using CRandomNumbers::CRandomNumbers;

    // Mostly small, now and then large, empty or reversed.
    CRect Rect()
    {
        const int left = Between(-10, 300);
        const int top = Between(-10, 300);
        if (OneIn(12))
            return { left, top, left - Between(0, 5), top + Between(-5, 5) };
        const int largest = OneIn(6) ? 300 : 40;
        return { left, top, left + Between(1, largest), top + Between(1, largest) };
    }

    // One to three rectangles, so that some reaches have holes and corners left out.
    CPtr<Image::IRegion> Reach()
    {
        std::vector<CRect> rects(Between(1, 3));
        std::ranges::generate(rects, [&] { return Rect(); });
        return Image::MakeRegion(rects);
    }
};

TEST(PhotoReaches, FindWhatTheWalkOverEveryReachFinds)
{
    int owned = 0;
    int covered = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        CRandomShapes random(seed);
        std::vector<CPtr<Image::IRegion>> reaches(random.Between(0, 60));
        std::ranges::generate(reaches, [&] { return random.Reach(); });
        const CPhotoReaches index(reaches);

        for (int question = 0; question < 60; ++question) {
            const CRect rect = random.Rect();
            const auto owner = std::ranges::find_if(reaches, [&](const auto& reach) {
                return reach->SurroundingRect().Contains(rect) && reach->HasIntersection(rect);
            });
            const int walkedOwner = owner == reaches.end() ? -1 : static_cast<int>(owner - reaches.begin());
            ASSERT_EQ(index.OwnerOf(rect), walkedOwner) << "seed " << seed << ", question " << question;
            owned += walkedOwner >= 0 ? 1 : 0;

            for (const double share : { 0.7, 0.2, 0.0 }) {
                const bool walkedCover = std::ranges::any_of(reaches, [&](const auto& reach) {
                    return static_cast<double>(reach->IntersectionArea(rect))
                        >= static_cast<double>(rect.Area()) * share;
                });
                ASSERT_EQ(index.AnyCovers(rect, share), walkedCover)
                    << "seed " << seed << ", question " << question << ", share " << share;
                covered += walkedCover ? 1 : 0;
            }
        }
    }
    // The cases hold both answers.
    EXPECT_GT(owned, 200);
    EXPECT_GT(covered, 1000);
}

} // namespace
} // namespace Paginax::Extraction
