// The free SQL command of the command-line companion:
//   sql DIR [--header]
// runs the SQL read from standard input on the data folder with the rules of
// the "Szabad lekérdezés" window and prints the rows of a query.
#pragma once

#include "core/CommandLine.h"

namespace orvix {

const cli::CommandTable& sqlCommands();

} // namespace orvix
