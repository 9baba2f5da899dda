#include "toolset/settings/PageAnalysisParams.h"

#include "toolset/settings/ParamsTools.h"
#include "toolset/settings/ValidationServices.h"

#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>

namespace Paginax {
namespace {

constexpr int currentVersion = 1;
// Read, never written.
constexpr int versionWithoutMode = 0;

const CClassRegistrar<CPageAnalysisParams> registrar(PageAnalysisParamsName);

} // namespace

class CPageAnalysisParams::CSerializer {
public:
    explicit CSerializer(CPageAnalysisParams& params)
        : params(params)
    {
    }

    void Serialize(CArchive& archive) const
    {
        const int version = archive.SerializeVersion(currentVersion);
        if (archive.IsStoring()) {
            VEXO_ASSUME(version == currentVersion && params.IsValid());
            store(archive);
            return;
        }
        archive.Check(version == currentVersion || version == versionWithoutMode);
        const CPageAnalysisParams loaded = version == currentVersion ? load(archive) : loadV0(archive);
        archive.Check(loaded.IsValid());
        params = loaded;
    }

private:
    CPageAnalysisParams& params;

    void store(CArchive& archive) const
    {
        archive << params.GetBitFlags() << params.GetModelBitFlags();
        archive.WriteSmallValue(params.GetMixedDirectionTextMode());
    }

    CPageAnalysisParams load(CArchive& archive) const
    {
        CPageAnalysisParams loaded = loadV0(archive);
        loaded.SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(archive.ReadSmallValue()));
        return loaded;
    }

    // The mode stays what it was.
    CPageAnalysisParams loadV0(CArchive& archive) const
    {
        CPageAnalysisParams loaded = params;
        archive.Check(loaded.SetBitFlags(archive.Read<CDynamicBitSet>()));
        archive.Check(loaded.SetModelBitFlags(archive.Read<CDynamicBitSet>()));
        return loaded;
    }
};

void CPageAnalysisParams::Serialize(CArchive& archive)
{
    CSerializer(*this).Serialize(archive);
}

CPtr<IPageAnalysisParams> CPageAnalysisParams::Duplicate() const
{
    return MakeObject<CPageAnalysisParams>(*this);
}

bool CPageAnalysisParams::IsEqualTo(const IPageAnalysisParams* other) const
{
    return AreParamsEqual(*this, other);
}

bool CPageAnalysisParams::operator==(const CPageAnalysisParams& other) const
{
    return detectionFlags == other.detectionFlags && modelFlags == other.modelFlags
        && mixedDirectionTextMode == other.mixedDirectionTextMode;
}

bool CPageAnalysisParams::IsValid() const
{
    return CValidationServices::TestValidPageAnalysisParams(this);
}

CDynamicBitSet CPageAnalysisParams::GetBitFlags() const
{
    return FlagsAsDynamicSet(detectionFlags);
}

CDynamicBitSet CPageAnalysisParams::GetModelBitFlags() const
{
    return FlagsAsDynamicSet(modelFlags);
}

bool CPageAnalysisParams::SetBitFlags(const CDynamicBitSet& flags)
{
    return AssignFlags(detectionFlags, flags);
}

bool CPageAnalysisParams::SetModelBitFlags(const CDynamicBitSet& flags)
{
    return AssignFlags(modelFlags, flags);
}

} // namespace Paginax

std::wstring Vexo::UnicodeStr(Paginax::TMixedDirectionTextMode mode)
{
    switch (mode) {
    case Paginax::MDTM_Unknown:
        return L"Unknown";
    case Paginax::MDTM_General:
        return L"General";
    case Paginax::MDTM_CJKUniform:
        return L"CJKUniform";
    case Paginax::MDTM_CJKHorizontal:
        return L"CJKHorizontal";
    case Paginax::MDTM_EuropeanBroadcastVerticalTexts:
        return L"EuropeanBroadcastVerticalTexts";
    }
    VEXO_UNREACHABLE();
}
