// The messages with which the library's operations raise Vexo::CCheckException. Their texts are the host's.
#pragma once

#include <paginax/platform/base/Errors.h>

namespace Paginax {

// An argument is missing or invalid, or the call came while another ran in the process. Parameters: the interface's
// name, the method's name, and the argument's zero-based index in decimal, or -1 for a call that came while another
// ran, which no argument caused. Every operation of ISegmentation and ISegmentationSession may raise it;
// Segmentation.h lists which arguments each one checks.
inline constexpr CMessage ERR_QX__SEGMENTATION__BAD_PARAM_CALL{ L"ERR_QX__SEGMENTATION__BAD_PARAM_CALL" };

// ISegmentationSession::AnalyzeTable found no structure for the table. The three parameters are empty.
inline constexpr CMessage ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE{ L"ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE" };

} // namespace Paginax
