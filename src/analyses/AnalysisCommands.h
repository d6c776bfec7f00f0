// The analyses' commands of the command-line companion:
//   turnover DIR --year Y [--pdf FILE]
//   sales DIR --from D --to D [--mail-body] [--pdf FILE]
//   revenue DIR --from YYYYMM --to YYYYMM [--gross] [--png FILE] [--pdf FILE]
//   history DIR --customer N|--product CODE [--from D --to D] [--pdf FILE]
//   statement DIR [--customer N] [--pdf FILE]
//   categories DIR --from D --to D [--png FILE]
#pragma once

#include "core/CommandLine.h"

namespace orvix {

const cli::CommandTable& analysisCommands();

} // namespace orvix
