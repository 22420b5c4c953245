#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace codes {

// The branch and the cash register this program serves, as Windows-1252 text.
struct CashRegisterCodes {
  std::string CdFilial;
  std::string CdCaixa;
};

// The local data file that the point-of-sale software keeps beside the program.
inline constexpr const char* kLocalDataFileName = "Mendaro.cds";

// Takes the codes from the program's first argument (empty when there is none) or, without one,
// from field CDFILIAL and then CDCAIXA of the first record of "Mendaro.cds" in the program's
// folder. Never fails: an error ends the taking silently, a code taken before it keeps its value.
CashRegisterCodes TakeCashRegisterCodes(std::string_view firstArgument,
                                        const std::filesystem::path& programFolder);

}  // namespace codes
