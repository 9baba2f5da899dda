// The builder with a last stage, which clears the root block of leftovers and joins the text that the borders of the
// XY-cut blocks kept apart.
#pragma once

#include "models/pgx7/builders/Builder.h"

namespace Pgx7 {

class CDocumentBuilder : public CBuilder {
public:
    // By TSide: the analysed area reaches that edge of the page, where a scanner leaves dark stripes.
    std::array<bool, AllSides.size()> ReachesPageEdge{ true, true, true, true };

    using CBuilder::CBuilder;

protected:
    void PostBuild() override;

private:
    void cleanPictures();
    void finalLineBuild();
    void filterLayoutObjects();
    void layoutBuild();
    void simplifyLayoutObjects();
};

} // namespace Pgx7
