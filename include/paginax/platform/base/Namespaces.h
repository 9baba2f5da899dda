// The base library's vocabulary is used everywhere, so the libraries above it see its names unqualified.
#pragma once

namespace Vexo {
}

namespace Rgn {
using namespace Vexo;
}

namespace Image {
using namespace Vexo;
}

namespace Folimar {
using namespace Vexo;
}

namespace Paginax {
using namespace Vexo;
}

namespace Pgx7 {
using namespace Vexo;
}
