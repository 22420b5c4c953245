// A scenario as the design gives it, run through the loaded libinnersim, and its trace.
#include "platform/library/LoadInnerDll.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Read in binary mode, so a carriage return at the end of a line is not dropped and would make the
// comparison fail.
std::vector<std::string> ReadLines(const std::filesystem::path& Path) {
  std::ifstream file(Path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(InnerSimEndToEndTest, ScenarioDrivesTheLoadedLibraryAndEveryCallIsTraced) {
  const TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.Path();
  const auto scenario = folder / "scenario.txt";
  const auto trace = folder / "trace.txt";
  // The stream is a temporary object that is closed at the end of the statement, so the scenario
  // is completely written before the library can read it.
  std::ofstream(scenario) << "# every statement; all events due at once\n"
                             "device 1 model 7 firmware 5 turn 0 origin 5\n"
                             "device 2\n"
                             "at 0 card 1 \"0012345678\"   # the card first\n"
                             "at 0 key 1 \"#\"\n"
                             "at 0 event 1 origin 7 card 99\n"
                             "at 0 down 2\n"
                             "at 3600000 up 2\n"
                             "fail PingOnLine 1 1 code 3\n";
  // The library appends to the trace.
  std::ofstream(trace, std::ios::binary) << "earlier\n";
  // Both variables are set before the library is loaded, so they are in place whether it reads
  // them on loading or at its first call.
  SetEnvironmentValue("INNERSIM_SCENARIO", scenario.string());
  SetEnvironmentValue("INNERSIM_TRACE", trace.string());

  {
    // Lives only in this block: the library is let go before the trace is read, so no more lines
    // can be added by then.
    const std::unique_ptr<InnerDll> library = LoadInnerDll(INNERSIM_LIBRARY);
    uint8_t model = 0, relay, version = 0, minor, variant, keypad, readers;
    uint8_t origin = 0, d, mo, y, h, mi, s;
    char complement = 0;
    char card[InnerCardAreaSize] = {};
    // The time of the scenario starts here. Everything marked "at 0" is due at once, while the
    // return of device 2, an hour later, does not come during the test.
    EXPECT_EQ(library->AbrirPortaComunicacao(3570), 0);
    EXPECT_EQ(library->ReceberVersaoFirmware6xx(1, &model, &relay, &version, &minor, &variant,
                                                &keypad, &readers),
              0);
    EXPECT_EQ(model, 7);
    EXPECT_EQ(version, 5);
    // The planned failure gives its own code, 3. The next two give 1 for different reasons: device
    // 2 is down and device 3 is not declared.
    EXPECT_EQ(library->PingOnLine(1), 3);
    EXPECT_EQ(library->PingOnLine(2), 1);
    EXPECT_EQ(library->PingOnLine(3), 1);
    // Three events share the time 0, so the polls return them in the order of their lines: card,
    // key, then the event with origin 7.
    EXPECT_EQ(library->ReceberDadosOnLine(1, &origin, &complement, card, &d, &mo, &y, &h, &mi, &s),
              0);
    EXPECT_STREQ(card, "0012345678");
    EXPECT_EQ(library->ReceberDadosOnLine(1, &origin, &complement, card, &d, &mo, &y, &h, &mi, &s),
              0);
    EXPECT_EQ(complement, '#');
    EXPECT_EQ(library->ReceberDadosOnLine(1, &origin, &complement, card, &d, &mo, &y, &h, &mi, &s),
              0);
    EXPECT_EQ(origin, 7);
    EXPECT_STREQ(card, "99");
    // The literal is split after \xED because d and a are hex digits too and would be read as part
    // of the escape.
    EXPECT_EQ(library->EnviarMensagemPadraoOnLine(1, 0, "Sa\xED" "da \"1\"\\"), 0);
    EXPECT_EQ(library->LiberarCatracaDoisSentidos(1), 0);
    // Device 1 has a turn delay of 0, so the release just made is reported by the very next poll,
    // with origin 5.
    EXPECT_EQ(library->ReceberDadosOnLine(1, &origin, &complement, card, &d, &mo, &y, &h, &mi, &s),
              0);
    EXPECT_EQ(origin, 5);
  }

  // Only inputs appear in the brackets: a poll shows the turnstile number and none of the values
  // it handed out.
  const std::vector<std::string> expected = {
      "AbrirPortaComunicacao(3570) = 0",
      "ReceberVersaoFirmware6xx(1) = 0",
      "PingOnLine(1) = 3",
      "PingOnLine(2) = 1",
      "PingOnLine(3) = 1",
      "ReceberDadosOnLine(1) = 0",
      "ReceberDadosOnLine(1) = 0",
      "ReceberDadosOnLine(1) = 0",
      R"(EnviarMensagemPadraoOnLine(1, 0, "Sa\xEDda \"1\"\\") = 0)",
      "LiberarCatracaDoisSentidos(1) = 0",
      "ReceberDadosOnLine(1) = 0",
  };
  std::vector<std::string> lines = ReadLines(trace);
  // One line more than the calls, for the text that stood in the trace beforehand. Stopping here
  // on a mismatch also keeps expected[index] below within its bounds.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_EQ(lines.front(), "earlier");
  lines.erase(lines.begin());
  const std::regex timed(R"((\d+) (.*))");
  for (size_t index = 0; index < lines.size(); ++index) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[index], parts, timed)) << lines[index];
    EXPECT_EQ(parts[2], expected[index]);
    // Later times depend on how fast the test runs; only the opening of the port has a fixed one,
    // 0.
    if (index == 0) {
      EXPECT_EQ(parts[1], "0");
    }
  }
}

}  // namespace
