/*
 * Holds a turn in quarter steps with a mirror flag, pairs it with a reading type, and does
 * arithmetic on turns by counting clockwise quarters. Both classes stay inside this file and are
 * registered under names. The Create functions make them by those names and then set their values,
 * since a new object starts out unknown.
 */
#include <paginax/platform/layout/Orientation.h>

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Factory.h>

#include <algorithm>

namespace Folimar {
namespace {

// Indexed by the number of clockwise quarter turns.
constexpr std::array rotationsByQuarters{ RT_NoRotation, RT_Clockwise, RT_UpsideDown, RT_Counterclockwise };

// The place in the table is the number of quarters. RT_Unknown is not in the table, so callers
// must rule it out first.
int quartersOf(TRotationType rotation)
{
    const auto found = std::ranges::find(rotationsByQuarters, rotation);
    VEXO_ASSUME(found != rotationsByQuarters.end());
    return static_cast<int>(found - rotationsByQuarters.begin());
}

// Full turns drop out: 3 + 2 quarters give 5 % 4 = 1, clockwise. Both callers pass a count of 0 or
// more.
TRotationType rotationOf(int quarters)
{
    return rotationsByQuarters[quarters % SizeOf(rotationsByQuarters)];
}

class COrientation final : public IOrientation {
public:
    TRotationType Rotation() const override { return rotation; }
    void SetRotation(TRotationType value) override { rotation = value; }
    bool IsMirrored() const override { return isMirrored; }
    void SetMirrored(bool value) override { isMirrored = value; }

    void AssignContent(const IObject& source) override
    {
        const auto& other = CheckCast<IOrientation>(source);
        rotation = other.Rotation();
        isMirrored = other.IsMirrored();
    }

private:
    TRotationType rotation = RT_Unknown;
    bool isMirrored = false;
};

class CTextOrientation final : public ITextOrientation {
public:
    IOrientation& Orientation() override { return *orientation; }
    const IOrientation& Orientation() const override { return *orientation; }
    TTextReadingType ReadingType() const override { return readingType; }
    void SetReadingType(TTextReadingType value) override { readingType = value; }

    void AssignContent(const IObject& source) override
    {
        const auto& other = CheckCast<ITextOrientation>(source);
        // The nested object is filled, not replaced, so a reference taken from Orientation() stays
        // valid.
        CopyObject(other.Orientation(), *orientation);
        readingType = other.ReadingType();
    }

private:
    const CPtr<IOrientation> orientation = MakeObject<COrientation>();
    TTextReadingType readingType = TRT_Unknown;
};

constexpr wchar_t orientationName[] = L"Folimar.Orientation";
constexpr wchar_t textOrientationName[] = L"Folimar.TextOrientation";

const CClassRegistrar<COrientation> orientationRegistrar(orientationName);
const CClassRegistrar<CTextOrientation> textOrientationRegistrar(textOrientationName);

} // namespace

// Both turns must be known; unlike OppositeRotationType, this does not let RT_Unknown through.
TRotationType SumRotationTypes(TRotationType first, TRotationType second)
{
    return rotationOf(quartersOf(first) + quartersOf(second));
}

TRotationType OppositeRotationType(TRotationType rotation)
{
    // Clockwise is 1 quarter, and 4 - 1 = 3 is counterclockwise. For no turn, 4 - 0 = 4 wraps to
    // 0.
    return rotation == RT_Unknown ? RT_Unknown : rotationOf(SizeOf(rotationsByQuarters) - quartersOf(rotation));
}

// A mirrored orientation is left as it is, because a mirror followed by a turn undoes itself when
// done twice.
void IOrientation::Complement()
{
    if (!IsMirrored())
        SetRotation(OppositeRotationType(Rotation()));
}

void ITextOrientation::Set(TRotationType rotation, TTextReadingType readingType)
{
    // The mirror is cleared as well, so nothing of an earlier orientation remains.
    Orientation().SetRotation(rotation);
    Orientation().SetMirrored(false);
    SetReadingType(readingType);
}

CPtr<IOrientation> CreateOrientation(TRotationType rotation)
{
    auto orientation = CreateObject<IOrientation>(orientationName);
    orientation->SetRotation(rotation);
    orientation->SetMirrored(false);
    return orientation;
}

CPtr<ITextOrientation> CreateTextOrientation(TRotationType rotation, TTextReadingType readingType)
{
    auto orientation = CreateObject<ITextOrientation>(textOrientationName);
    orientation->Set(rotation, readingType);
    return orientation;
}

} // namespace Folimar
