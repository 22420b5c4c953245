// The demo's helper (scripts/demo.sh):
//   vekinner_demo database DB SCHEMA DATA   makes the SQLite point-of-sale database
//   vekinner_demo registry INI REGFILE      writes registry.reg; the connection string is
//                                           read from standard input, never from the
//                                           command line, where every user could see it
//   vekinner_demo report TRACE DB           what each turnstile showed and did, and the
//                                           used marks of the QR codes
#include "demo/support/ProgramFiles.h"
#include "demo/support/TurnstileSummary.h"

#include "platform/database/Connection.h"
#include "platform/database/ConnectionString.h"
#include "platform/settings/IniSettings.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Returns 2, which main passes on as the exit code, to tell a wrong call from a failed command,
// which gives 1.
int Usage() {
  std::cerr << "usage: vekinner_demo database DB SCHEMA DATA\n"
               "       vekinner_demo registry INI REGFILE   (connection string on stdin)\n"
               "       vekinner_demo report TRACE DB\n";
  return 2;
}

void WriteRegistry(const std::string& IniPath, const std::string& RegPath) {
  // Reads standard input to its end. The line ends at the back are then dropped, because a command
  // such as echo adds one that would otherwise be encrypted as part of the connection string.
  std::string plain((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  while (!plain.empty() && (plain.back() == '\n' || plain.back() == '\r')) plain.pop_back();
  // The key setting comes from the INI file, so the registry text can be decrypted only with the
  // same setting.
  const CipherKeySetting key = ReadCipherKeySetting(IniSettings::Load(IniPath));
  WriteWholeFile(RegPath, RegistryFileText(plain, key));
}

void PrintUsedMarks(const std::string& DatabasePath) {
  const std::string url = SqliteUrl(DatabasePath);
  // The callback keeps its own copy of url, so it does not depend on this function's local
  // variable whenever the connection calls it.
  Connection database([url](Connection& Connecting) { Connecting.SetConnectionString(url); },
                      DefaultOdbcDriver());
  std::cout << "QR codes (ITEMVENDA used marks)\n";
  for (const DatabaseRow& row : database.Query(
           "SELECT I.CDCAIXA, I.NRSEQVENDA, I.NRSEQUITVEND, I.IDUTILQRCODEIT, V.DTENTRVENDA"
           " FROM ITEMVENDA I JOIN VENDA V ON V.CDFILIAL = I.CDFILIAL"
           " AND V.CDCAIXA = I.CDCAIXA AND V.NRSEQVENDA = I.NRSEQVENDA"
           " ORDER BY I.NRSEQVENDA, I.NRSEQUITVEND",
           {})) {
    // Joined in the order in which SplitQrCode cuts a code, so this prints the code as read when
    // the stored fields have their full widths of 3, 10 and 3.
    const std::string code = row.Field(0).AsText() + row.Field(1).AsText() + row.Field(2).AsText();
    // Ten characters keep the day of a "YYYY-MM-DD 00:00:00" text and drop the time. Only "S"
    // counts as used, the same test that IsQrCodeValid makes.
    std::cout << "  " << code << "  sale of " << row.Field(4).AsText().substr(0, 10)
              << "  used: " << (row.Field(3).AsText() == "S" ? "yes (S)" : "no") << "\n";
  }
}

// The trace shows what the turnstiles did and the database shows which marks were stored, so the
// two parts can be compared.
void Report(const std::string& TracePath, const std::string& DatabasePath) {
  for (const auto& [device, happenings] : SummariseTurnstiles(ReadTraceFile(TracePath))) {
    std::cout << "Turnstile " << device << "\n";
    for (const TurnstileHappening& happening : happenings)
      std::cout << "  " << DescribeHappening(happening) << "\n";
  }
  std::cout << "\n";
  PrintUsedMarks(DatabasePath);
}

}  // namespace

// argc includes the program's name, so a command with three operands needs 5. A known command with
// the wrong number of operands falls through to the usage text, like an unknown one.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "database" && argc == 5) {
      // The schema is passed as a path but the data script as its content, because
      // CreateSalesDatabase changes the data text before running it.
      CreateSalesDatabase(argv[2], argv[3], ReadWholeFile(argv[4]));
    } else if (command == "registry" && argc == 4) {
      WriteRegistry(argv[2], argv[3]);
    } else if (command == "report" && argc == 4) {
      Report(argv[2], argv[3]);
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    std::cerr << "vekinner_demo " << command << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
