// One turnstile, built as the configuration window builds it, brought up from stConnect to
// stPollOnline by the main loop, checked against the simulator's record of calls; the
// same turnstile brought back through stConfigureOffline after a reconnection; and two
// turnstiles brought up side by side without sharing each other's staging.
#include "CallLines.h"
#include "ControllerFixture.h"

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using States = std::vector<TDeviceState>;

struct Model {
  const char* name;
  uint8_t code;
  uint32_t latencyMs;
  int clockSecond;  // the seconds field sent with the clock
};

// Stored tickets: the counted model fetches one per pass and asks for the count in between;
// the timed one fetches for 3000 ms, 600 calls of 5 ms.
const Model kCounted{"counted", 14, 0, 5};
const Model kTimed{"timed", 7, 5, 8};

Lines Configuration(bool Online, int32_t Number) {
  return {"DefinirPadraoCartao(1) = 0",
          Online ? "ConfigurarInnerOnLine() = 0" : "ConfigurarInnerOffLine() = 0",
          "ConfigurarAcionamento1(3, 5) = 0",
          "ConfigurarLeitor1(1) = 0",
          "ConfigurarAcionamento2(0, 5) = 0",
          "ConfigurarLeitor2(2) = 0",
          "ConfigurarTipoLeitor(6) = 0",
          "DefinirQuantidadeDigitosCartao(10) = 0",
          "HabilitarTeclado(0, 0) = 0",
          "RegistrarAcessoNegado(1) = 0",
          "DefinirFuncaoDefaultLeitoresProximidade(10) = 0",
          "DefinirFuncaoDefaultSensorBiometria(0) = 0",
          "ReceberDataHoraDadosOnLine(1) = 0",
          "EnviarConfiguracoes(" + std::to_string(Number) + ") = 0"};
}

// The drain of three stored tickets.
Lines Drain(const Model& Device, int32_t Number = 1) {
  const std::string fetch = "ColetarBilhete(" + std::to_string(Number) + ") = ";
  const std::string count = "ReceberQuantidadeBilhetes(" + std::to_string(Number) + ") = 0";
  if (Device.latencyMs == 0) {
    return {fetch + "0", count, fetch + "0", fetch + "0", count};
  }
  Lines lines(3, fetch + "0");
  lines.resize(600, fetch + "1");
  return lines;
}

// From the off-line configuration to the last call before the poll.
Lines BringUpFromConfigureOffline(const Lines& DrainCalls, int OfflineTextFailures,
                                  int ClockSecond, int32_t Number = 1) {
  const std::string n = std::to_string(Number);
  Lines lines = Configuration(false, Number);
  lines.insert(lines.end(), DrainCalls.begin(), DrainCalls.end());
  // Each try stages the texts again; the fourth failure in a row ends in stReconnect.
  for (int attempt = 0; attempt <= std::min(OfflineTextFailures, 3); ++attempt) {
    const std::string result = attempt < OfflineTextFailures ? "1" : "0";
    lines.insert(lines.end(), {"DefinirMensagemEntradaOffLine(1, \"ENTRADA LIBERADA.\") = 0",
                               "DefinirMensagemSaidaOffLine(1, \"SAIDA LIBERADA.\") = 0",
                               "DefinirMensagemPadraoOffLine(1, \"OFF LINE \") = 0",
                               "EnviarMensagensOffLine(" + n + ") = " + result});
  }
  if (OfflineTextFailures >= 4) return lines;
  lines.push_back("EnviarRelogio(" + n + ", 19, 12, 26, 10, 0, " + std::to_string(ClockSecond) +
                  ") = 0");
  const Lines online = Configuration(true, Number);
  lines.insert(lines.end(), online.begin(), online.end());
  lines.insert(lines.end(), {"HabilitarMudancaOnLineOffLine(2, 10) = 0",
                             "DefinirConfiguracaoTecladoOnLine(10, 0, 5, 17) = 0",
                             "DefinirEntradasMudancaOnLine(134) = 0",
                             "DefinirEntradasMudancaOffLine(0, 3, 0, 0) = 0",
                             "DefinirMensagemPadraoMudancaOffLine(1, \" Modo OffLine\") = 0",
                             "DefinirMensagemPadraoMudancaOnLine(1, \" Modo Online\") = 0",
                             "EnviarConfiguracoesMudancaAutomaticaOnLineOffLine(" + n + ") = 0",
                             "EnviarMensagemPadraoOnLine(" + n + ", 1, \"Modo Online\") = 0",
                             "EnviarFormasEntradasOnLine(" + n + ", 10, 1, 134, 15, 17) = 0"});
  return lines;
}

States DrainStates(const Model& Device) {
  if (Device.latencyMs == 0) {
    return {stStartCollection, stCollectTickets, stReadTicketCount, stCollectTickets,
            stReadTicketCount};
  }
  return {stStartCollection, stCollectTickets};
}

States FromConfigureOffline(const Model& Device) {
  States states = {stConfigureOffline, stSendAccessLists};
  const States drain = DrainStates(Device);
  states.insert(states.end(), drain.begin(), drain.end());
  states.insert(states.end(), {stSendOfflineMessages, stSendClock, stConfigureOnline,
                               stSetAutoSwitch, stShowDefaultMessage, stSetOnlineEntries,
                               stPollOnline});
  return states;
}

class BringUpTest : public ControllerFixture {
 protected:
  // Runs the main loop until the device polls on-line (or a bound of passes is reached) and
  // gives the states it went through, each once per stretch.
  States RunUntilPolling(TInnerObj& Device) {
    States seen = {Device.State};
    int passes = 0;
    controller.OnBetweenPasses([&] {
      if (Device.State != seen.back()) seen.push_back(Device.State);
      if (Device.State == stPollOnline || ++passes > 100000) controller.Stop();
    });
    controller.Start("0001");
    return seen;
  }

  SimTurnstile& Turnstile(const Model& Device) {
    SimTurnstile& turnstile = sim.AddTurnstile(1);
    turnstile.Model = Device.code;
    turnstile.LatencyMs = Device.latencyMs;
    turnstile.StoredTickets = 3;
    return turnstile;
  }
};

TEST_F(BringUpTest, FromConnectToPollingByTheCountedAndTheTimedDrain) {
  for (const Model& model : {kCounted, kTimed}) {
    SCOPED_TRACE(model.name);
    controller.RemoveDevice(1);
    sim.ClearCalls();
    TInnerObj& device = AddDevice(1);
    SimTurnstile& turnstile = Turnstile(model);

    States expectedStates = {stConnect, stReadFirmware};
    const States rest = FromConfigureOffline(model);
    expectedStates.insert(expectedStates.end(), rest.begin(), rest.end());
    EXPECT_EQ(RunUntilPolling(device), expectedStates);
    EXPECT_EQ(device.CountedCollection, model.latencyMs == 0);
    EXPECT_EQ(turnstile.StoredTickets, 0);

    Lines expected = {"DefinirTipoConexao(2) = 0", "FecharPortaComunicacao() = 0",
                      "AbrirPortaComunicacao(3570) = 0", "ReceberRelogio(1) = 0",
                      "ReceberVersaoFirmware6xx(1) = 0"};
    const Lines bringUp = BringUpFromConfigureOffline(Drain(model), 0, model.clockSecond);
    expected.insert(expected.end(), bringUp.begin(), bringUp.end());
    // Stop closes the port, and so does the loop as it ends.
    expected.insert(expected.end(), 2, "FecharPortaComunicacao() = 0");
    EXPECT_EQ(CallLines(sim), expected);
  }
  const Lines device = {"Inner: 1 Conectar", "Inner: 1 Conectar retorno: 0",
                        "Inner: 1 Enviando Mensagem Padr\xE3o...",
                        "Inner: 1 Configura entradas online..."};
  Lines expectedLog;
  for (int run = 0; run < 2; ++run) {
    expectedLog.insert(expectedLog.end(),
                       {"Iniciar maquina online", "Definir conexao 2", "Abrir porta retorno: 0",
                        "Maquina Estados, numero equipamentos: 1"});
    expectedLog.insert(expectedLog.end(), device.begin(), device.end());
  }
  EXPECT_EQ(LogMessages(), expectedLog);
}

TEST_F(BringUpTest, AReconnectedDeviceComesBackThroughTheOfflineConfiguration) {
  TInnerObj& device = AddDevice(1);
  Turnstile(kCounted);
  // The off-line texts fail four times in a row: the device goes to stReconnect.
  sim.FailNext("EnviarMensagensOffLine", 1, 4);

  const States seen = RunUntilPolling(device);
  const auto reconnect = std::find(seen.begin(), seen.end(), stReconnect);
  ASSERT_NE(reconnect, seen.end());
  EXPECT_EQ(*(reconnect - 1), stSendOfflineMessages);
  // After the reconnection nothing is left to drain: one fetch, one count.
  EXPECT_EQ(States(reconnect + 1, seen.end()),
            (States{stConfigureOffline, stSendAccessLists, stStartCollection, stCollectTickets,
                    stReadTicketCount, stSendOfflineMessages, stSendClock, stConfigureOnline,
                    stSetAutoSwitch, stShowDefaultMessage, stSetOnlineEntries, stPollOnline}));
  EXPECT_EQ(device.Attempts, 0);

  const Lines calls = CallLines(sim);
  const Lines firstBringUp = BringUpFromConfigureOffline(Drain(kCounted), 4, 0);
  const auto offlineFailed = std::search(calls.begin(), calls.end(), firstBringUp.begin(),
                                         firstBringUp.end());
  ASSERT_NE(offlineFailed, calls.end());
  // The burst answers at its first probe; the firmware is not read again.
  auto afterFailures = offlineFailed + static_cast<std::ptrdiff_t>(firstBringUp.size());
  ASSERT_NE(afterFailures, calls.end());
  EXPECT_EQ(*afterFailures, "ReceberRelogio(1) = 0");
  // The burst came 10 seconds after the connection at 10:00:05.
  Lines again = BringUpFromConfigureOffline(
      {"ColetarBilhete(1) = 1", "ReceberQuantidadeBilhetes(1) = 0"}, 0, 15);
  again.insert(again.end(), 2, "FecharPortaComunicacao() = 0");
  EXPECT_EQ(Lines(afterFailures + 1, calls.end()), again);
  const Lines log = LogMessages();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Inner: 1 reconectar..."), 1);
}

// Two turnstiles brought up side by side, pass by pass as the main loop serves them. The
// staging calls fill one set of pending settings for all devices, so every step must send
// what it staged before the next device's step: after each step nothing is left staged and
// no call of the step went to the other device.
TEST_F(BringUpTest, TwoDevicesNeverShareTheStagingOfOneStep) {
  const Model models[] = {kCounted, kTimed};
  std::vector<TInnerObj*> devices;
  for (int32_t number : {1, 2}) {
    devices.push_back(&AddDevice(number));
    SimTurnstile& turnstile = sim.AddTurnstile(number);
    turnstile.Model = models[number - 1].code;
    turnstile.LatencyMs = models[number - 1].latencyMs;
    turnstile.StoredTickets = 3;
  }
  sim.AbrirPortaComunicacao(3570);
  sim.ClearCalls();

  std::vector<Lines> bringUp(devices.size());
  for (int pass = 0; pass < 1000; ++pass) {
    bool polling = true;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      TInnerObj& device = *devices[i];
      const bool broughtUp = device.State == stPollOnline;
      const std::size_t from = sim.Calls().size();
      controller.RunStep(device);
      clock.Sleep(1);
      for (const SimCall& call : sim.Calls() | std::views::drop(from)) {
        if (call.Device) {
          EXPECT_EQ(*call.Device, device.Number) << call.Function << " in a step of another device";
        }
      }
      EXPECT_TRUE(sim.StagedCalls().empty()) << "left staged by device " << device.Number;
      if (!broughtUp) {
        const Lines step = CallLines(sim, from);
        bringUp[i].insert(bringUp[i].end(), step.begin(), step.end());
      }
      polling = polling && device.State == stPollOnline;
    }
    if (polling) break;
  }

  for (std::size_t i = 0; i < devices.size(); ++i) {
    const int32_t number = devices[i]->Number;
    SCOPED_TRACE(number);
    const std::string n = std::to_string(number);
    EXPECT_EQ(devices[i]->State, stPollOnline);
    Lines expected = {"ReceberRelogio(" + n + ") = 0", "ReceberVersaoFirmware6xx(" + n + ") = 0"};
    const Lines rest = BringUpFromConfigureOffline(Drain(models[i], number), 0,
                                                   8, number);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bringUp[i], expected);
    EXPECT_EQ(sim.Turnstile(number)->StoredTickets, 0);
  }
}

}  // namespace
