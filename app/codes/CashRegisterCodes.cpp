#include "app/codes/CashRegisterCodes.h"

#include "app/codes/LocalDataFile.h"
#include "app/codes/SplitParameters.h"

#include <system_error>

namespace codes {
namespace {

void TakeFromArgument(std::string_view argument, CashRegisterCodes& codes) {
  ParameterSlots slots;
  if (!SplitParameters(argument, slots))
    return;  // a malformed argument gives no codes, and the local file is not read
  codes.CdFilial = slots[0];
  codes.CdCaixa = slots[1];
}

void TakeFromLocalDataFile(const std::filesystem::path& programFolder, CashRegisterCodes& codes) {
  const std::filesystem::path file = programFolder / kLocalDataFileName;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  const std::optional<DataPacket> packet = LoadDataPacketFile(file);
  if (!packet) return;
  const std::optional<std::string> branch = FieldText(*packet, "CDFILIAL");
  if (!branch) return;
  codes.CdFilial = *branch;
  const std::optional<std::string> cashRegister = FieldText(*packet, "CDCAIXA");
  if (!cashRegister) return;
  codes.CdCaixa = *cashRegister;
}

}  // namespace

CashRegisterCodes TakeCashRegisterCodes(std::string_view firstArgument,
                                        const std::filesystem::path& programFolder) {
  CashRegisterCodes codes;
  try {
    if (!firstArgument.empty())
      TakeFromArgument(firstArgument, codes);
    else
      TakeFromLocalDataFile(programFolder, codes);
  } catch (...) {
    // The start goes on with whatever was taken: no message, no log line.
  }
  return codes;
}

}  // namespace codes
