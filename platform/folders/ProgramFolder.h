// The folder of the program's executable file, links resolved: the daily logs,
// Mendaro.cds, VekInner.ini and registry.reg live there.
#pragma once

#include <string>

// Without a trailing separator. Throws std::runtime_error when the system does not say
// where the executable is.
std::string ProgramFolder();
