/*
 * Checks which calls ConfigureDevice makes for a given device, with which arguments and in which
 * order. Each test starts from one base device, changes a few fields and runs the configuration
 * against a fresh simulator, whose recorded calls are turned into texts. Tests compare either the
 * whole sequence or just the calls with certain prefixes. Since most expectations build on the
 * base device, changing one of its fields shifts many of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/InnerConfiguracao.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// "Name(1, 2)", texts in double quotes.
std::string CallText(const SimCall& Call) {
  std::string text = Call.Function + "(";
  for (std::size_t i = 0; i < Call.Arguments.size(); ++i) {
    if (i > 0) text += ", ";
    const auto& argument = Call.Arguments[i];
    // An argument is either a number or a text; what is not an int64_t must be a string, or
    // std::get throws.
    if (const auto* number = std::get_if<int64_t>(&argument)) {
      text += std::to_string(*number);
    } else {
      text += "\"" + std::get<std::string>(argument) + "\"";
    }
  }
  return text + ")";
}

// The calls that ConfigureDevice makes, as the simulator records them.
std::vector<std::string> Staged(const TInnerObj& Device) {
  // A new simulator for each run means the list holds the calls of this configuration alone.
  FakeClock clock;
  TurnstileSimulator simulator(clock);
  ConfigureDevice(simulator, Device);
  std::vector<std::string> texts;
  for (const auto& call : simulator.Calls()) texts.push_back(CallText(call));
  return texts;
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
  // When Text is shorter than Prefix, compare uses what there is and finds a difference, so the
  // answer is false without a length check.
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// Keeps the calls in their recorded order, and keeps a call once even if several prefixes fit it.
std::vector<std::string> Matching(const std::vector<std::string>& Calls,
                                  const std::vector<std::string>& Prefixes) {
  std::vector<std::string> kept;
  for (const auto& call : Calls) {
    if (std::any_of(Prefixes.begin(), Prefixes.end(),
                    [&](const std::string& p) { return StartsWith(call, p); })) {
      kept.push_back(call);
    }
  }
  return kept;
}

std::vector<std::string> Matching(const std::vector<std::string>& Calls,
                                  const std::string& Prefix) {
  return Matching(Calls, std::vector<std::string>{Prefix});
}

// Each prefix covers the calls for both readers or both outputs, since their names differ just in
// the final digit. ConfigurarTipoLeitor starts differently and stays out.
const std::vector<std::string> ReaderAndOutputCalls = {"ConfigurarLeitor", "ConfigurarAcionamento"};

// Every field distinct, so that a swapped field shows.
TInnerObj ExitTurnstile() {
  // The values also keep the optional steps off: 16 card digits suppress the date-time call and
  // firmware 4 suppresses the variable biometric call. The flags not set here keep their defaults.
  // A configuration of this device makes 12 calls.
  TInnerObj device;
  device.CardPattern = 1;
  device.Equipment = 3;
  device.Reader1 = 11;
  device.Reader2 = 12;
  device.Actuation1 = 21;
  device.Actuation2 = 22;
  device.ActuationTime1 = 31;
  device.ActuationTime2 = 32;
  device.ReaderType = 6;
  device.CardDigits = 16;
  device.Keyboard = true;
  device.FirmwareVersion = 4;
  return device;
}

TEST(ConfigureDevice, StagesOnlyTheUnconditionalStepsWhenNoOptionIsSet) {
  EXPECT_THAT(Staged(ExitTurnstile()),
              ElementsAre("DefinirPadraoCartao(1)", "ConfigurarInnerOffLine()",
                          "ConfigurarAcionamento1(21, 31)", "ConfigurarLeitor1(11)",
                          "ConfigurarAcionamento2(22, 32)", "ConfigurarLeitor2(12)",
                          "ConfigurarTipoLeitor(6)", "DefinirQuantidadeDigitosCartao(16)",
                          "HabilitarTeclado(1, 0)", "RegistrarAcessoNegado(1)",
                          "DefinirFuncaoDefaultLeitoresProximidade(11)",
                          "DefinirFuncaoDefaultSensorBiometria(0)"));
}

TEST(ConfigureDevice, StagesEveryOptionInItsPlace) {
  // Turns on all the options at once to fix the place of each optional call. Equipment 8 ignores
  // the reader and actuation fields and sends 1, 2 and 2, 3 instead, but still takes the times 31
  // and 32 from the device. Reader type 8 becomes code 7 and adds the six variable digit counts
  // directly after the digit count.
  TInnerObj device = ExitTurnstile();
  device.CardPattern = 0;
  device.ConfigureOnline = 1;
  device.Equipment = 8;
  device.Inverted = true;
  device.ReaderType = 8;
  device.CardDigits = 10;
  device.MasterCardEnabled = true;
  device.MasterCard = "0012345678";
  device.Keyboard = false;
  device.TwoReaders = true;
  device.Biometric = true;
  device.FirmwareVersion = 5;
  device.UseAccessList = true;
  EXPECT_THAT(
      Staged(device),
      ElementsAre("DefinirPadraoCartao(0)", "ConfigurarInnerOnLine()",
                  "ConfigurarAcionamento1(2, 31)", "ConfigurarAcionamento2(3, 32)",
                  "ConfigurarLeitor1(1)", "ConfigurarLeitor2(2)", "ConfigurarTipoLeitor(7)",
                  "DefinirQuantidadeDigitosCartao(10)", "InserirQuantidadeDigitoVariavel(4)",
                  "InserirQuantidadeDigitoVariavel(6)", "InserirQuantidadeDigitoVariavel(8)",
                  "InserirQuantidadeDigitoVariavel(10)", "InserirQuantidadeDigitoVariavel(12)",
                  "InserirQuantidadeDigitoVariavel(14)",
                  "DefinirNumeroCartaoMaster(\"0012345678\")", "HabilitarTeclado(0, 0)",
                  "ConfigurarWiegandDoisLeitores(0, 1)", "RegistrarAcessoNegado(1)",
                  "DefinirFuncaoDefaultLeitoresProximidade(10)",
                  "DefinirFuncaoDefaultSensorBiometria(10)", "ReceberDataHoraDadosOnLine(1)",
                  "ConfigurarBioVariavel(1)", "DefinirTipoListaAcesso(1)"));
}

struct EquipmentCase {
  int32_t Equipment;
  bool Inverted;
  std::vector<std::string> Calls;
};

// The position of the calls matters as much as their arguments. Kinds 2 and 3 alternate output and
// reader, kind 0 puts the readers first, and the other kinds that stage anything put both outputs
// first, except 5 when inverted.
TEST(ConfigureDevice, StagesTheReadersAndOutputsInTheOrderOfTheEquipmentKind) {
  const std::vector<std::string> outputsThenReaders = {
      "ConfigurarAcionamento1(21, 31)", "ConfigurarAcionamento2(22, 32)", "ConfigurarLeitor1(11)",
      "ConfigurarLeitor2(12)"};
  // Kind 2 sends 0 for the second output although the device holds 22, yet keeps its time of 32.
  // Kind 5 leaves out reader 1 unless it is inverted, and the inverted kind 4 leaves it out as
  // well. Kinds 10 and -1 stage neither readers nor outputs.
  const std::vector<EquipmentCase> cases = {
      {0,
       false,
       {"ConfigurarLeitor1(11)", "ConfigurarLeitor2(12)", "ConfigurarAcionamento1(21, 31)",
        "ConfigurarAcionamento2(22, 32)"}},
      {1, false, outputsThenReaders},
      {2,
       false,
       {"ConfigurarAcionamento1(21, 31)", "ConfigurarLeitor1(11)", "ConfigurarAcionamento2(0, 32)",
        "ConfigurarLeitor2(12)"}},
      {3,
       false,
       {"ConfigurarAcionamento1(21, 31)", "ConfigurarLeitor1(11)", "ConfigurarAcionamento2(22, 32)",
        "ConfigurarLeitor2(12)"}},
      {4,
       true,
       {"ConfigurarAcionamento1(21, 31)", "ConfigurarAcionamento2(22, 32)",
        "ConfigurarLeitor2(12)"}},
      {5,
       false,
       {"ConfigurarAcionamento1(21, 31)", "ConfigurarAcionamento2(22, 32)",
        "ConfigurarLeitor2(12)"}},
      {5,
       true,
       {"ConfigurarAcionamento1(21, 31)", "ConfigurarLeitor1(11)", "ConfigurarAcionamento2(22, 32)",
        "ConfigurarLeitor2(12)"}},
      {6, false, outputsThenReaders},
      {7, false, outputsThenReaders},
      {8,
       false,
       {"ConfigurarAcionamento1(2, 31)", "ConfigurarAcionamento2(3, 32)", "ConfigurarLeitor1(1)",
        "ConfigurarLeitor2(2)"}},
      {9, false, outputsThenReaders},
      {10, false, {}},
      {-1, false, {}},
  };
  // These prefixes select the calls that do not belong to the readers and outputs; for the base
  // device that is 8 of the 12.
  const auto others = [](const std::vector<std::string>& calls) {
    return Matching(calls,
                    {"Definir", "ConfigurarInner", "ConfigurarTipo", "Habilitar", "Registrar"});
  };
  const auto reference = others(Staged(ExitTurnstile()));
  for (const auto& c : cases) {
    TInnerObj device = ExitTurnstile();
    device.Equipment = c.Equipment;
    device.Inverted = c.Inverted;
    const auto calls = Staged(device);
    EXPECT_THAT(Matching(calls, ReaderAndOutputCalls), ElementsAreArray(c.Calls))
        << "equipment " << c.Equipment << " inverted " << c.Inverted;
    // The rest of the sequence runs whatever the kind; only the proximity function may differ.
    auto rest = others(calls);
    // The size must match before the first and last elements are read. Those two are the card
    // pattern and the biometric function, which do not depend on the kind.
    ASSERT_EQ(rest.size(), reference.size()) << "equipment " << c.Equipment;
    EXPECT_EQ(rest[0], reference[0]);
    EXPECT_EQ(rest.back(), reference.back());
  }
}

TEST(ConfigureDevice, PassesTheLowByteOfThirtyTwoBitFields) {
  // Each value is cut to its lowest 8 bits: 300 is 256 + 44 and arrives as 44, 511 as 255, 257 as
  // 1, -2 as 254 and -1 as 255.
  TInnerObj device = ExitTurnstile();
  // Kind 1 passes all the reader and actuation fields on, whereas kind 8 would replace them and
  // kind 2 would send 0 for the second actuation.
  device.Equipment = 1;
  device.ActuationTime1 = 300;
  device.ActuationTime2 = 511;
  device.Reader1 = 257;
  device.Actuation2 = -2;
  device.CardDigits = -1;
  const auto calls = Staged(device);
  EXPECT_THAT(Matching(calls, ReaderAndOutputCalls),
              ElementsAre("ConfigurarAcionamento1(21, 44)", "ConfigurarAcionamento2(254, 255)",
                          "ConfigurarLeitor1(1)", "ConfigurarLeitor2(12)"));
  EXPECT_THAT(Matching(calls, "DefinirQuantidadeDigitosCartao"),
              ElementsAre("DefinirQuantidadeDigitosCartao(255)"));
}

// Call is used as a prefix. Cases that expect no call can give the bare function name, which rules
// the call out with whatever arguments.
struct ConditionCase {
  const char* Setting;
  std::function<void(TInnerObj&)> Set;
  std::string Call;  // the step's call
  bool Staged;
};

TEST(ConfigureDevice, MakesEachConditionalStepOnlyWhenItsConditionHolds) {
  // Both helpers return a function that runs later, so it keeps its own copy of n.
  const auto cardDigits = [](int32_t n) { return [n](TInnerObj& d) { d.CardDigits = n; }; };
  const auto firmware = [](int32_t n) { return [n](TInnerObj& d) { d.FirmwareVersion = n; }; };
  const std::string dateTime = "ReceberDataHoraDadosOnLine(1)";
  const std::string bio = "ConfigurarBioVariavel(1)";
  // The pairs sit on both sides of each limit: the date-time call needs fewer than 15 digits, and
  // the biometric call needs firmware 5 or later. -1 digits still stages the date-time call, so
  // the comparison uses the signed field and not the byte 255 that is sent.
  const std::vector<ConditionCase> cases = {
      {"16 card digits", cardDigits(16), dateTime, false},
      {"15 card digits", cardDigits(15), dateTime, false},
      {"14 card digits", cardDigits(14), dateTime, true},
      {"10 card digits", cardDigits(10), dateTime, true},
      {"-1 card digits", cardDigits(-1), dateTime, true},
      {"firmware 4", firmware(4), bio, false},
      {"firmware 5", firmware(5), bio, true},
      {"firmware 6", firmware(6), bio, true},
      {"master card",
       [](TInnerObj& d) {
         d.MasterCardEnabled = true;
         d.MasterCard = "4711";
       },
       "DefinirNumeroCartaoMaster(\"4711\")", true},
      {"master card disabled", [](TInnerObj& d) { d.MasterCard = "4711"; },
       "DefinirNumeroCartaoMaster", false},
      {"two readers", [](TInnerObj& d) { d.TwoReaders = true; },
       "ConfigurarWiegandDoisLeitores(0, 1)", true},
      {"one reader", [](TInnerObj&) {}, "ConfigurarWiegandDoisLeitores", false},
      {"access list", [](TInnerObj& d) { d.UseAccessList = true; }, "DefinirTipoListaAcesso(1)",
       true},
      {"no access list", [](TInnerObj&) {}, "DefinirTipoListaAcesso", false},
  };
  for (const auto& c : cases) {
    TInnerObj device = ExitTurnstile();
    c.Set(device);
    // A count of exactly 1 also catches a step that is staged twice.
    EXPECT_EQ(Matching(Staged(device), c.Call).size(), c.Staged ? 1u : 0u) << c.Setting;
  }
}

// Without the flag the biometric function is 0, as the base sequence shows; with it the value is
// 10. The keypad flag becomes the first argument, and the second stays 0 either way.
TEST(ConfigureDevice, StagesTheBiometricFunctionAndTheKeypadFromTheirFlags) {
  TInnerObj device = ExitTurnstile();
  device.Biometric = true;
  device.Keyboard = false;
  const auto calls = Staged(device);
  EXPECT_THAT(Matching(calls, "DefinirFuncaoDefaultSensorBiometria"),
              ElementsAre("DefinirFuncaoDefaultSensorBiometria(10)"));
  EXPECT_THAT(Matching(calls, "HabilitarTeclado"), ElementsAre("HabilitarTeclado(0, 0)"));
}

TEST(ConfigureDevice, StagesCardPatternOneOnlyForOne) {
  // 257 has the low byte 1 but still gives 0, so the pattern is compared as a full number and not
  // cut to a byte first.
  const std::vector<std::pair<int32_t, std::string>> cases = {{1, "DefinirPadraoCartao(1)"},
                                                              {0, "DefinirPadraoCartao(0)"},
                                                              {2, "DefinirPadraoCartao(0)"},
                                                              {257, "DefinirPadraoCartao(0)"}};
  for (const auto& [pattern, expected] : cases) {
    TInnerObj device = ExitTurnstile();
    device.CardPattern = pattern;
    // The card pattern is the first call of the sequence, so front() finds it.
    EXPECT_EQ(Staged(device).front(), expected) << "pattern " << pattern;
  }
}

TEST(ConfigureDevice, StagesTheLibraryReaderCodeOfTheReaderType) {
  // Types 0 to 6 are their own code, 7 shares code 3 with type 3, and 8 becomes 7. Types outside 0
  // to 8 stage no reader type call at all.
  const std::vector<std::pair<int32_t, std::optional<int>>> cases = {{0, 0},
                                                                     {1, 1},
                                                                     {2, 2},
                                                                     {3, 3},
                                                                     {4, 4},
                                                                     {5, 5},
                                                                     {6, 6},
                                                                     {7, 3},
                                                                     {8, 7},
                                                                     {9, std::nullopt},
                                                                     {-1, std::nullopt}};
  for (const auto& [readerType, code] : cases) {
    TInnerObj device = ExitTurnstile();
    device.ReaderType = readerType;
    const auto calls = Staged(device);
    std::vector<std::string> expected;
    if (code) expected.push_back("ConfigurarTipoLeitor(" + std::to_string(*code) + ")");
    EXPECT_THAT(Matching(calls, "ConfigurarTipoLeitor"), ElementsAreArray(expected))
        << "reader type " << readerType;
    EXPECT_EQ(Matching(calls, "InserirQuantidadeDigitoVariavel").size(), readerType == 8 ? 6u : 0u)
        << "reader type " << readerType;
    // The total shows that no other step reacts to the reader type. From the 12 base calls, type 8
    // gives 12 + 6 = 18 and type 9 gives 12 - 1 = 11.
    EXPECT_EQ(calls.size(),
              Staged(ExitTurnstile()).size() - (code ? 0 : 1) + (readerType == 8 ? 6 : 0))
        << "reader type " << readerType;
  }
}

TEST(ConfigureDevice, ChoosesTheProximityDefaultFunctionByEquipmentAndInversion) {
  struct Case {
    int32_t Equipment;
    int Plain;
    int Inverted;
  };
  // Each row holds the kind, the function when not inverted and the function when inverted. Kinds
  // 2 and 4 swap the usual 11 and 10, while 1, 6 and 7 use 12 both ways. Unlisted kinds such as 10
  // and -1 fall back to the usual pair, although they stage no readers.
  const std::vector<Case> cases = {{0, 11, 10}, {1, 12, 12}, {2, 10, 11},  {3, 11, 10},
                                   {4, 10, 11}, {5, 11, 10}, {6, 12, 12},  {7, 12, 12},
                                   {8, 11, 10}, {9, 11, 10}, {10, 11, 10}, {-1, 11, 10}};
  for (const auto& c : cases) {
    for (bool inverted : {false, true}) {
      TInnerObj device = ExitTurnstile();
      device.Equipment = c.Equipment;
      device.Inverted = inverted;
      const int expected = inverted ? c.Inverted : c.Plain;
      EXPECT_THAT(
          Matching(Staged(device), "DefinirFuncaoDefaultLeitoresProximidade"),
          ElementsAre("DefinirFuncaoDefaultLeitoresProximidade(" + std::to_string(expected) + ")"))
          << "equipment " << c.Equipment << " inverted " << inverted;
    }
  }
}

TEST(ConfigureDevice, OfflineAndOnlineConfigurationsDifferOnlyInTheMode) {
  TInnerObj device = ExitTurnstile();
  // Several options are switched on so that the comparison covers the optional calls too.
  device.MasterCardEnabled = true;
  device.MasterCard = "99";
  device.TwoReaders = true;
  device.UseAccessList = true;
  device.ConfigureOnline = 0;
  auto offline = Staged(device);
  device.ConfigureOnline = 1;
  auto online = Staged(device);
  device.ConfigureOnline = 2;  // anything but 1 is off-line
  // This has to come before the mode call is erased from offline below.
  EXPECT_EQ(Staged(device), offline);
  ASSERT_EQ(offline.size(), online.size());
  EXPECT_EQ(offline[1], "ConfigurarInnerOffLine()");
  EXPECT_EQ(online[1], "ConfigurarInnerOnLine()");
  // The mode is the second call in both lists. With it removed, the remaining calls must agree in
  // order and arguments.
  offline.erase(offline.begin() + 1);
  online.erase(online.begin() + 1);
  EXPECT_EQ(offline, online);
}

}  // namespace
