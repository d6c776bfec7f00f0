// The warranty commands of the command-line companion:
//   warranty DIR KEY [--add-all]
//   warranty-search DIR TEXT
//   warranty-card DIR KEY --out FILE.pdf
#pragma once

#include "core/CommandLine.h"

namespace orvix {

const cli::CommandTable& warrantyCommands();

} // namespace orvix
