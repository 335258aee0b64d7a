#include "sheet/row_status.h"

namespace sheet::detail {

// Filled in from the design assistant's core (listed sizes, limits profiles) and the
// calculation core's failure reasons once both are part of the build.

int listedDiameterIndex(std::string_view) { return -1; }

std::string nominalSize(int) { return {}; }

StatusTexts sizeStatus(const calc::PipeResult&, int, std::string_view) { return {}; }

StatusTexts failureStatus(const calc::CalcFailure& failure, std::string_view)
{
    const std::string kind(calc::failureKindName(failure.kind()));
    return {kind, kind};
}

} // namespace sheet::detail
