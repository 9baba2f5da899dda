#include "toolset/settings/TableAnalysisParams.h"

#include "toolset/settings/ParamsTools.h"
#include "toolset/settings/ValidationServices.h"

#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>

namespace Paginax {
namespace {

// Later versions are read as this one.
constexpr int currentVersion = 0;

const CClassRegistrar<CTableAnalysisParams> registrar(TableAnalysisParamsName);

} // namespace

class CTableAnalysisParams::CSerializer {
public:
    explicit CSerializer(CTableAnalysisParams& params)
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
        archive.Check(version >= 0);
        const CTableAnalysisParams loaded = load(archive);
        archive.Check(loaded.IsValid());
        params = loaded;
    }

private:
    CTableAnalysisParams& params;

    void store(CArchive& archive) const { archive << params.GetBitFlags(); }

    static CTableAnalysisParams load(CArchive& archive)
    {
        CTableAnalysisParams loaded;
        archive.Check(loaded.SetBitFlags(archive.Read<CDynamicBitSet>()));
        return loaded;
    }
};

void CTableAnalysisParams::Serialize(CArchive& archive)
{
    CSerializer(*this).Serialize(archive);
}

CPtr<ITableAnalysisParams> CTableAnalysisParams::Duplicate() const
{
    return MakeObject<CTableAnalysisParams>(*this);
}

bool CTableAnalysisParams::IsEqualTo(const ITableAnalysisParams* other) const
{
    return AreParamsEqual(*this, other);
}

bool CTableAnalysisParams::IsValid() const
{
    return CValidationServices::TestValidTableAnalysisParams(this);
}

CDynamicBitSet CTableAnalysisParams::GetBitFlags() const
{
    return FlagsAsDynamicSet(flags);
}

bool CTableAnalysisParams::SetBitFlags(const CDynamicBitSet& newFlags)
{
    return AssignFlags(flags, newFlags);
}

} // namespace Paginax
