// The device library's 68 functions as the simulated turnstiles answer them.
#include "sim/TurnstileSimulator.h"

#include <algorithm>
#include <cstring>

namespace {
// The answer of an accepted call, recorded as its result unless an injected failure takes its
// place.
constexpr uint8_t kOk = 0;
// The same number that DeviceCall gives for a turnstile that is undeclared or down, so a caller
// cannot tell an empty queue from an unreachable turnstile by the result alone.
constexpr uint8_t kNoData = 1;

// Building a std::string from a null pointer is undefined, so null becomes an empty text. In the
// trace both then appear as "".
std::string Text(const char* Value) { return Value == nullptr ? std::string() : Value; }

// Lets a caller pass null for an output it does not want, and converts the value to the output's
// own type.
template <typename T, typename V>
void Put(T* Output, V Value) {
  if (Output != nullptr) *Output = static_cast<T>(Value);
}

// The turnstile's clock is the simulator's clock.
void PutDateTime(Clock& Time, uint8_t* Dia, uint8_t* Mes, uint8_t* Ano, uint8_t* Hora,
                 uint8_t* Minuto, uint8_t* Segundo) {
  // One reading of the clock feeds all six outputs, so they cannot come from either side of a
  // minute or a midnight.
  const DateTimeParts now = DecodeDateTime(Time.Now());
  Put(Dia, now.Day);
  Put(Mes, now.Month);
  // Only the last two digits fit the protocol of the outputs: 2024 is written as 24 and 2100 as 0.
  Put(Ano, now.Year % 100);
  Put(Hora, now.Hour);
  Put(Minuto, now.Minute);
  Put(Segundo, now.Second);
}

// Up to 16 characters; the zero follows only a shorter text, as the device writes it.
void PutCard(char* Area, const std::string& Card) {
  if (Area == nullptr) return;
  // A card of 20 characters is cut to its first 16, and the byte after them is left as it was. A
  // caller that wants a terminated string must have zeroed that byte beforehand.
  const size_t length = std::min<size_t>(Card.size(), InnerCardAreaSize - 1);
  std::memcpy(Area, Card.data(), length);
  if (length < InnerCardAreaSize - 1) Area[length] = 0;
}

// Takes the oldest event that is due, if any.
std::optional<SimEvent> TakeDueEvent(SimTurnstile& Turnstile, uint32_t NowMs) {
  // Looking at the front is enough because InsertByDueTime keeps the queue in due order. An event
  // due at exactly NowMs is already taken.
  if (Turnstile.Events.empty() || Turnstile.Events.front().DueMs > NowMs) return std::nullopt;
  SimEvent event = std::move(Turnstile.Events.front());
  Turnstile.Events.pop_front();
  return event;
}
}  // namespace

// Port
uint8_t TurnstileSimulator::DefinirTipoConexao(uint8_t Tipo) {
  // Port calls name no turnstile, so only a failure injected under the function's name makes one
  // give anything but 0. The number stored with that failure is not compared.
  return PortCall("DefinirTipoConexao", {Tipo});
}
uint8_t TurnstileSimulator::AbrirPortaComunicacao(int32_t Porta) {
  // When a failure is injected here, the timeline stays unstarted and ElapsedMs goes on giving 0
  // until an opening succeeds.
  const uint8_t result = PortCall("AbrirPortaComunicacao", {Porta});
  // The first opening starts the scenario's timeline; opening again keeps it.
  if (result == kOk && !portOpenedTick_) portOpenedTick_ = clock_.TickCount();
  return result;
}
// Closing leaves the timeline, the queued events and the staged settings untouched. Time runs on,
// and the device calls do not check whether the port is open.
uint8_t TurnstileSimulator::FecharPortaComunicacao() { return PortCall("FecharPortaComunicacao", {}); }

// Clock, model
uint8_t TurnstileSimulator::ReceberRelogio(int32_t Inner, uint8_t* Dia, uint8_t* Mes,
                                           uint8_t* Ano, uint8_t* Hora, uint8_t* Minuto,
                                           uint8_t* Segundo) {
  // Capturing the output pointers by reference works because DeviceCall runs the lambda before it
  // returns. When the call fails the lambda does not run, and the outputs keep what the caller had
  // in them.
  return DeviceCall("ReceberRelogio", Inner, {Inner}, [&](SimTurnstile&, uint32_t) {
    PutDateTime(clock_, Dia, Mes, Ano, Hora, Minuto, Segundo);
    return kOk;
  });
}
uint8_t TurnstileSimulator::EnviarRelogio(int32_t Inner, int32_t Dia, int32_t Mes, int32_t Ano,
                                          int32_t Hora, int32_t Minuto, int32_t Segundo) {
  // The values are recorded with the call but set nothing, so ReceberRelogio still reports the
  // simulator's clock afterwards. They are not checked either: month 13 also gives 0.
  return DeviceCall("EnviarRelogio", Inner, {Inner, Dia, Mes, Ano, Hora, Minuto, Segundo},
                    [](SimTurnstile&, uint32_t) { return kOk; });
}
uint8_t TurnstileSimulator::ReceberVersaoFirmware6xx(int32_t Inner, uint8_t* Modelo,
                                                     uint8_t* Rele, uint8_t* Versao,
                                                     uint8_t* VersaoMenor, uint8_t* Variacao,
                                                     uint8_t* Teclado, uint8_t* Leitores) {
  return DeviceCall("ReceberVersaoFirmware6xx", Inner, {Inner},
                    [&](SimTurnstile& turnstile, uint32_t) {
                      // Only the model and the firmware come from the turnstile's own settings;
                      // the other five answers are the same for every turnstile.
                      Put(Modelo, turnstile.Model);
                      Put(Rele, 2);
                      Put(Versao, turnstile.Firmware);
                      Put(VersaoMenor, 0);
                      Put(Variacao, 0);
                      Put(Teclado, 1);
                      Put(Leitores, 2);
                      return kOk;
                    });
}

// Staging: pending settings shared by all turnstiles
uint8_t TurnstileSimulator::DefinirPadraoCartao(uint8_t Padrao) {
  // Like the other staging calls, this one checks no range. It keeps the function name and the
  // arguments, and they go to whichever turnstile is sent to next.
  return Stage("DefinirPadraoCartao", {Padrao});
}
uint8_t TurnstileSimulator::DefinirQuantidadeDigitosCartao(uint8_t Quantidade) {
  return Stage("DefinirQuantidadeDigitosCartao", {Quantidade});
}
uint8_t TurnstileSimulator::InserirQuantidadeDigitoVariavel(uint8_t Digitos) {
  // Staging is a list in call order, so repeated calls add up: 10 and then 14 leave two entries,
  // and the second does not replace the first.
  return Stage("InserirQuantidadeDigitoVariavel", {Digitos});
}
// The call itself is the setting, with an empty argument list. Staging this and
// ConfigurarInnerOffLine before one send keeps both entries in call order, without choosing
// between them.
uint8_t TurnstileSimulator::ConfigurarInnerOnLine() { return Stage("ConfigurarInnerOnLine", {}); }
uint8_t TurnstileSimulator::ConfigurarInnerOffLine() { return Stage("ConfigurarInnerOffLine", {}); }
uint8_t TurnstileSimulator::ConfigurarLeitor1(uint8_t Funcao) {
  return Stage("ConfigurarLeitor1", {Funcao});
}
uint8_t TurnstileSimulator::ConfigurarLeitor2(uint8_t Funcao) {
  return Stage("ConfigurarLeitor2", {Funcao});
}
uint8_t TurnstileSimulator::ConfigurarAcionamento1(uint8_t Funcao, uint8_t Tempo) {
  // The bytes are held as int64_t in SimArgument, so the trace prints them as numbers and not as
  // characters.
  return Stage("ConfigurarAcionamento1", {Funcao, Tempo});
}
uint8_t TurnstileSimulator::ConfigurarAcionamento2(uint8_t Funcao, uint8_t Tempo) {
  return Stage("ConfigurarAcionamento2", {Funcao, Tempo});
}
uint8_t TurnstileSimulator::ConfigurarTipoLeitor(uint8_t Tipo) {
  return Stage("ConfigurarTipoLeitor", {Tipo});
}
uint8_t TurnstileSimulator::DefinirNumeroCartaoMaster(const char* Master) {
  // Text copies the characters at once, so the caller may reuse its buffer before the settings are
  // sent.
  return Stage("DefinirNumeroCartaoMaster", {Text(Master)});
}
uint8_t TurnstileSimulator::HabilitarTeclado(uint8_t Habilita, uint8_t Ecoar) {
  return Stage("HabilitarTeclado", {Habilita, Ecoar});
}
uint8_t TurnstileSimulator::ConfigurarWiegandDoisLeitores(uint8_t Habilita, uint8_t ExibirMensagem) {
  return Stage("ConfigurarWiegandDoisLeitores", {Habilita, ExibirMensagem});
}
uint8_t TurnstileSimulator::RegistrarAcessoNegado(uint8_t Registrar) {
  // If a failure is injected for a staging call, its setting is not staged, and a later send can
  // still succeed without it.
  return Stage("RegistrarAcessoNegado", {Registrar});
}
uint8_t TurnstileSimulator::DefinirFuncaoDefaultLeitoresProximidade(uint8_t Funcao) {
  return Stage("DefinirFuncaoDefaultLeitoresProximidade", {Funcao});
}
uint8_t TurnstileSimulator::DefinirFuncaoDefaultSensorBiometria(uint8_t Funcao) {
  return Stage("DefinirFuncaoDefaultSensorBiometria", {Funcao});
}
uint8_t TurnstileSimulator::ReceberDataHoraDadosOnLine(uint8_t Habilita) {
  return Stage("ReceberDataHoraDadosOnLine", {Habilita});
}
uint8_t TurnstileSimulator::ConfigurarBioVariavel(uint8_t Habilita) {
  return Stage("ConfigurarBioVariavel", {Habilita});
}
uint8_t TurnstileSimulator::DefinirTipoListaAcesso(uint8_t Tipo) {
  return Stage("DefinirTipoListaAcesso", {Tipo});
}
uint8_t TurnstileSimulator::HabilitarMudancaOnLineOffLine(uint8_t Modo, uint8_t Tempo) {
  return Stage("HabilitarMudancaOnLineOffLine", {Modo, Tempo});
}
uint8_t TurnstileSimulator::DefinirConfiguracaoTecladoOnLine(uint8_t Digitos, uint8_t Eco,
                                                             uint8_t Tempo, uint8_t Posicao) {
  // The record keeps no parameter names, only positions, so this order decides what a trace line
  // means: DefinirConfiguracaoTecladoOnLine(10, 1, 5, 2) = 0 has Digitos 10 and Posicao 2.
  return Stage("DefinirConfiguracaoTecladoOnLine", {Digitos, Eco, Tempo, Posicao});
}
uint8_t TurnstileSimulator::DefinirEntradasMudancaOnLine(int32_t Entradas) {
  return Stage("DefinirEntradasMudancaOnLine", {Entradas});
}
uint8_t TurnstileSimulator::DefinirEntradasMudancaOffLine(uint8_t Teclado, uint8_t Leitor1,
                                                          uint8_t Leitor2, uint8_t Catraca) {
  return Stage("DefinirEntradasMudancaOffLine", {Teclado, Leitor1, Leitor2, Catraca});
}
uint8_t TurnstileSimulator::DefinirEntradasMudancaOffLineComBiometria(
    uint8_t Teclado, uint8_t Leitor1, uint8_t Leitor2, uint8_t Verificacao,
    uint8_t Identificacao) {
  // Staged under its own name beside any DefinirEntradasMudancaOffLine entry; neither call removes
  // the other's.
  return Stage("DefinirEntradasMudancaOffLineComBiometria",
               {Teclado, Leitor1, Leitor2, Verificacao, Identificacao});
}
uint8_t TurnstileSimulator::DefinirMensagemPadraoMudancaOffLine(uint8_t Exibir,
                                                                const char* Mensagem) {
  // Exibir does not decide whether the text is kept: with 0 the message is still staged and
  // traced. Its length is not limited here.
  return Stage("DefinirMensagemPadraoMudancaOffLine", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemPadraoMudancaOnLine(uint8_t Exibir,
                                                               const char* Mensagem) {
  return Stage("DefinirMensagemPadraoMudancaOnLine", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemEntradaOffLine(uint8_t Exibir, const char* Mensagem) {
  return Stage("DefinirMensagemEntradaOffLine", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemSaidaOffLine(uint8_t Exibir, const char* Mensagem) {
  return Stage("DefinirMensagemSaidaOffLine", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemPadraoOffLine(uint8_t Exibir, const char* Mensagem) {
  return Stage("DefinirMensagemPadraoOffLine", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemApresentacaoEntrada(uint8_t Exibir,
                                                               const char* Mensagem) {
  // The bytes are kept as passed, with no change of encoding. A byte such as 0xE9 is therefore
  // shown as \xE9 in the trace.
  return Stage("DefinirMensagemApresentacaoEntrada", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::DefinirMensagemApresentacaoSaida(uint8_t Exibir,
                                                             const char* Mensagem) {
  return Stage("DefinirMensagemApresentacaoSaida", {Exibir, Text(Mensagem)});
}
uint8_t TurnstileSimulator::InserirHorarioMudancaEntrada(uint8_t Horario, uint8_t Dia,
                                                         uint8_t Faixa, uint8_t Hora,
                                                         uint8_t Minuto, uint8_t Funcao) {
  // The same Horario, Dia and Faixa given twice make two entries, since nothing is looked up or
  // overwritten.
  return Stage("InserirHorarioMudancaEntrada", {Horario, Dia, Faixa, Hora, Minuto, Funcao});
}
uint8_t TurnstileSimulator::InserirHorarioMudancaSaida(uint8_t Horario, uint8_t Dia,
                                                       uint8_t Faixa, uint8_t Hora,
                                                       uint8_t Minuto, uint8_t Funcao) {
  return Stage("InserirHorarioMudancaSaida", {Horario, Dia, Faixa, Hora, Minuto, Funcao});
}
uint8_t TurnstileSimulator::InserirHorarioAcesso(uint8_t Horario, uint8_t Dia, uint8_t Faixa,
                                                 uint8_t Hora, uint8_t Minuto) {
  return Stage("InserirHorarioAcesso", {Horario, Dia, Faixa, Hora, Minuto});
}
uint8_t TurnstileSimulator::InserirUsuarioListaAcesso(const char* Cartao, uint8_t Horario) {
  // The card stays a text, so leading zeros survive: card 00123 with Horario 1 is traced as
  // InserirUsuarioListaAcesso("00123", 1) = 0.
  return Stage("InserirUsuarioListaAcesso", {Text(Cartao), Horario});
}

// Sending the staged settings to one turnstile
uint8_t TurnstileSimulator::EnviarConfiguracoes(int32_t Inner) {
  // Takes everything staged so far, including settings meant for another send. Messages staged
  // before this call are no longer there for EnviarMensagensOffLine, so each group must be staged
  // just before its own send.
  return Send("EnviarConfiguracoes", Inner);
}
uint8_t TurnstileSimulator::EnviarConfiguracoesMudancaAutomaticaOnLineOffLine(int32_t Inner) {
  // What a turnstile has received is kept per send function, so this leaves the result of
  // EnviarConfiguracoes in place. Repeating the same send replaces its own earlier entry.
  return Send("EnviarConfiguracoesMudancaAutomaticaOnLineOffLine", Inner);
}
uint8_t TurnstileSimulator::EnviarMensagensOffLine(int32_t Inner) {
  // An empty staging is no error: directly after another send this still gives 0 and leaves an
  // empty list under its name.
  return Send("EnviarMensagensOffLine", Inner);
}
uint8_t TurnstileSimulator::EnviarBufferEventosMudancaAuto(int32_t Inner) {
  return Send("EnviarBufferEventosMudancaAuto", Inner);
}
uint8_t TurnstileSimulator::EnviarHorariosAcesso(int32_t Inner) {
  // A retry after a failed send needs the InserirHorarioAcesso calls again, because the failed
  // send has already used up the staging.
  return Send("EnviarHorariosAcesso", Inner);
}
uint8_t TurnstileSimulator::EnviarListaAcesso(int32_t Inner) {
  // To give two turnstiles the same list, the InserirUsuarioListaAcesso calls have to be repeated
  // before the second send.
  return Send("EnviarListaAcesso", Inner);
}

// Stored tickets
uint8_t TurnstileSimulator::ReceberQuantidadeBilhetes(int32_t Inner, int32_t* Quantidade) {
  return DeviceCall("ReceberQuantidadeBilhetes", Inner, {Inner},
                    [&](SimTurnstile& turnstile, uint32_t) {
                      // Only reads the count; ColetarBilhete is what lowers it.
                      Put(Quantidade, turnstile.StoredTickets);
                      return kOk;
                    });
}
uint8_t TurnstileSimulator::ColetarBilhete(int32_t Inner, uint8_t* Tipo, uint8_t* Dia,
                                           uint8_t* Mes, uint8_t* Ano, uint8_t* Hora,
                                           uint8_t* Minuto, char* Cartao) {
  return DeviceCall("ColetarBilhete", Inner, {Inner}, [&](SimTurnstile& turnstile, uint32_t) {
    // Returns before any output is written, so the caller's values stay as they were.
    if (turnstile.StoredTickets <= 0) return kNoData;
    --turnstile.StoredTickets;
    // This function has no output for the seconds, so they go into a local that is then dropped.
    uint8_t second = 0;
    Put(Tipo, 1);
    // The date and time are those of the collection; a stored ticket is only a count and has no
    // time of its own.
    PutDateTime(clock_, Dia, Mes, Ano, Hora, Minuto, &second);
    // Adding 1 undoes the decrement above, so the tickets are numbered downwards: with 3 stored,
    // successive calls give the cards 3, 2 and 1, and the fourth gives kNoData.
    PutCard(Cartao, std::to_string(turnstile.StoredTickets + 1));
    return kOk;
  });
}

// On-line
uint8_t TurnstileSimulator::EnviarFormasEntradasOnLine(int32_t Inner, uint8_t Digitos,
                                                       uint8_t Eco, int32_t Entradas,
                                                       uint8_t Tempo, uint8_t Posicao) {
  // The arguments reach the record only. Entradas and Digitos do not filter the queue, so the
  // polls deliver the same events whatever is set here.
  return DeviceCall("EnviarFormasEntradasOnLine", Inner,
                    {Inner, Digitos, Eco, Entradas, Tempo, Posicao},
                    [](SimTurnstile&, uint32_t) { return kOk; });
}
uint8_t TurnstileSimulator::EnviarMensagemPadraoOnLine(int32_t Inner, uint8_t Exibir,
                                                       const char* Mensagem) {
  return DeviceCall("EnviarMensagemPadraoOnLine", Inner, {Inner, Exibir, Text(Mensagem)},
                    [&](SimTurnstile& turnstile, uint32_t) {
                      // Changes only when the turnstile is up and no failure is injected;
                      // otherwise the previous text stays. Exibir has no influence on it.
                      turnstile.Display = Text(Mensagem);
                      return kOk;
                    });
}

// Both polls read the same queue; the letters variant differs only on real readers.
#define INNER_SIM_POLL(Name)                                                                   \
  uint8_t TurnstileSimulator::Name(int32_t Inner, uint8_t* Origem, char* Complemento,          \
                                   char* Cartao, uint8_t* Dia, uint8_t* Mes, uint8_t* Ano,     \
                                   uint8_t* Hora, uint8_t* Minuto, uint8_t* Segundo) {         \
    return DeviceCall(#Name, Inner, {Inner}, [&](SimTurnstile& turnstile, uint32_t NowMs) {    \
      const std::optional<SimEvent> event = TakeDueEvent(turnstile, NowMs);                    \
      if (!event) return kNoData;                                                              \
      Put(Origem, event->Origin);                                                              \
      Put(Complemento, event->Complement);                                                     \
      PutCard(Cartao, event->Card);                                                            \
      PutDateTime(clock_, Dia, Mes, Ano, Hora, Minuto, Segundo);                               \
      return kOk;                                                                              \
    });                                                                                        \
  }
// A poll removes the one event it returns, so what one function has read is gone for the other.
// With events due at 100 and 200, polling at 250 takes two calls to get both. A poll that fails,
// or finds the turnstile down, consumes nothing. The date and time are those of the poll, not the
// event's due time.
INNER_SIM_POLL(ReceberDadosOnLine)
INNER_SIM_POLL(ReceberDadosOnLine_ComLetras)
#undef INNER_SIM_POLL

// Release
uint8_t TurnstileSimulator::LiberarCatracaEntrada(int32_t Inner) {
  // The release functions differ only in the name they record. The turn that follows takes its
  // origin from the turnstile's settings, not from the direction released.
  return Release("LiberarCatracaEntrada", Inner);
}
uint8_t TurnstileSimulator::LiberarCatracaEntradaInvertida(int32_t Inner) {
  return Release("LiberarCatracaEntradaInvertida", Inner);
}
uint8_t TurnstileSimulator::LiberarCatracaSaida(int32_t Inner) {
  return Release("LiberarCatracaSaida", Inner);
}
uint8_t TurnstileSimulator::LiberarCatracaSaidaInvertida(int32_t Inner) {
  return Release("LiberarCatracaSaidaInvertida", Inner);
}
uint8_t TurnstileSimulator::LiberarCatracaDoisSentidos(int32_t Inner) {
  // Still queues at most one turn, just as a release in one direction does.
  return Release("LiberarCatracaDoisSentidos", Inner);
}

// Signals: each sets what the turnstile shows
#define INNER_SIM_SIGNAL(Name, Effect)                                                     \
  uint8_t TurnstileSimulator::Name(int32_t Inner) {                                         \
    return DeviceCall(#Name, Inner, {Inner}, [](SimTurnstile& turnstile, uint32_t) {        \
      Effect;                                                                               \
      return kOk;                                                                           \
    });                                                                                     \
  }
// Effect is pasted in as a statement and may use only the lambda's parameter turnstile, as the
// lambda captures nothing. Beeps are counted, while the LED, relays and backlight are plain
// states: a relay stays on until its Desabilitar call, with no timing. PingOnLine has no effect,
// and its cast to void just uses the parameter.
INNER_SIM_SIGNAL(AcionarBipCurto, ++turnstile.ShortBeeps)
INNER_SIM_SIGNAL(AcionarBipLongo, ++turnstile.LongBeeps)
INNER_SIM_SIGNAL(PingOnLine, (void)turnstile)
INNER_SIM_SIGNAL(LigarLedVermelho, turnstile.RedLed = true)
INNER_SIM_SIGNAL(DesligarLedVermelho, turnstile.RedLed = false)
INNER_SIM_SIGNAL(AcionarRele1, turnstile.Relay1 = true)
INNER_SIM_SIGNAL(AcionarRele2, turnstile.Relay2 = true)
INNER_SIM_SIGNAL(DesabilitarRele1, turnstile.Relay1 = false)
INNER_SIM_SIGNAL(DesabilitarRele2, turnstile.Relay2 = false)
INNER_SIM_SIGNAL(LigarBackLite, turnstile.Backlight = true)
#undef INNER_SIM_SIGNAL
