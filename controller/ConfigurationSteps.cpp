// Device configuration steps: the off-line configuration and the access lists before the
// drain; the clock, the on-line configuration, the automatic on-line/off-line switch, the
// default text and the on-line entry settings after it. Every step that stages settings
// sends them within the same step, so no other device's staging comes in between.
#include "controller/Controller.h"

#include "device/Horarios.h"
#include "device/InnerConfiguracao.h"
#include "device/Utils.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

// The low eight bits, as the device library takes a 32-bit field in a byte argument.
uint8_t Byte(int32_t Value) { return static_cast<uint8_t>(Value); }

// A decimal text as an int32; anything else is a conversion error.
int32_t TextToInt(const std::string& Text) {
  int32_t value = 0;
  const char* end = Text.data() + Text.size();
  const auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (error != std::errc() || stop != end || Text.empty()) {
    throw EConvertError("'" + Text + "' is not a valid integer value");
  }
  return value;
}

// The guarded steps: whatever goes wrong inside, the device starts over from stConnect,
// unreported and with its attempts kept.
template <typename Step>
void Guarded(TInnerObj& Device, Step&& Body) {
  try {
    Body();
  } catch (...) {
    Device.State = stConnect;
  }
}

// Success moves the device on with a fresh attempt count; failure counts by the retry rule.
void SentOrRetry(uint8_t Result, TInnerObj& Device, TDeviceState Next) {
  if (Result != 0) {
    TController::ApplyRetryRule(Device);
    return;
  }
  Device.Attempts = 0;
  Device.State = Next;
}

// Stages the off-line (0) or on-line (1) configuration and sends it at once.
void ConfigureAndSend(InnerDll& Dll, TInnerObj& Device, int32_t Online, TDeviceState Next) {
  Guarded(Device, [&] {
    Device.ConfigureOnline = Online;
    ConfigureDevice(Dll, Device);
    SentOrRetry(Dll.EnviarConfiguracoes(Device.Number), Device, Next);
  });
}

}  // namespace

void TController::DoConfigureOffline(TInnerObj& Device) {
  ConfigureAndSend(dll_, Device, 0, stSendAccessLists);
}

void TController::DoSendAccessLists(TInnerObj& Device) {
  // Devices without an access list pass at once.
  uint8_t result = 0;
  if (Device.UseAccessList) {
    SendSchedules();
    dll_.EnviarHorariosAcesso(Device.Number);  // only the access list decides
    if (Device.CardPattern == 0) {
      SetFixedCardPattern();
    } else if (Device.CardPattern == 1) {
      SetFreeCardPattern(Device);
    }
    result = dll_.EnviarListaAcesso(Device.Number);
  }
  SentOrRetry(result, Device, stStartCollection);
}

void TController::DoSendClock(TInnerObj& Device) {
  Guarded(Device, [&] {
    // One reading of the clock for each value, in this order.
    const int second = DecodeDateTime(clock_.Now()).Second;
    const int minute = DecodeDateTime(clock_.Now()).Minute;
    const int hour = DecodeDateTime(clock_.Now()).Hour;
    const int year = DecodeDateTime(clock_.Now()).Year % 100;
    const int month = DecodeDateTime(clock_.Now()).Month;
    const int day = DecodeDateTime(clock_.Now()).Day;
    SentOrRetry(dll_.EnviarRelogio(Device.Number, day, month, year, hour, minute, second), Device,
                stConfigureOnline);
  });
}

void TController::DoConfigureOnline(TInnerObj& Device) {
  ConfigureAndSend(dll_, Device, 1, stSetAutoSwitch);
}

void TController::DoSetAutoSwitch(TInnerObj& Device) {
  dll_.HabilitarMudancaOnLineOffLine(Device.ConnectionType > 0 ? 2 : 1, 10);
  dll_.DefinirConfiguracaoTecladoOnLine(Byte(Device.CardDigits), 0, 5, 17);
  dll_.DefinirEntradasMudancaOnLine(BuildEntryForms(Device));

  // What the device accepts once it has switched itself to off-line mode.
  const uint8_t keyboard = Device.Keyboard ? 1 : 0;
  if (Device.Biometric) {
    if (Device.Equipment == 9) {
      dll_.DefinirEntradasMudancaOffLineComBiometria(1, 0, 3, Byte(Device.BioOption1),
                                                     Byte(Device.BioOption2));
    } else {
      dll_.DefinirEntradasMudancaOffLineComBiometria(
          keyboard, 3, Device.TwoReaders ? 3 : 0, Byte(Device.BioOption1), Byte(Device.BioOption2));
    }
  } else {
    uint8_t reader1 = 3;
    uint8_t reader2 = 0;
    if (Device.Equipment == 9) {
      reader1 = 0;
      reader2 = 2;
    } else if (Device.TwoReaders) {
      reader1 = 1;
      reader2 = 2;
    } else if (Device.Inverted) {
      reader1 = 4;
    }
    dll_.DefinirEntradasMudancaOffLine(keyboard, reader1, reader2, 0);
  }

  dll_.DefinirMensagemPadraoMudancaOffLine(1, " Modo OffLine");
  dll_.DefinirMensagemPadraoMudancaOnLine(1, " Modo Online");
  SentOrRetry(dll_.EnviarConfiguracoesMudancaAutomaticaOnLineOffLine(Device.Number), Device,
              stShowDefaultMessage);
}

void TController::DoShowDefaultMessage(TInnerObj& Device) {
  Guarded(Device, [&] {
    WriteLog(DeviceLine(Device, " Enviando Mensagem Padr\xE3o..."));
    SentOrRetry(dll_.EnviarMensagemPadraoOnLine(Device.Number, 1, "Modo Online"), Device,
                stSetOnlineEntries);
  });
}

void TController::DoSetOnlineEntries(TInnerObj& Device) {
  Guarded(Device, [&] {
    WriteLog(DeviceLine(Device, " Configura entradas online..."));
    const int32_t entryForms = BuildEntryForms(Device);
    if (dll_.EnviarFormasEntradasOnLine(Device.Number, Byte(Device.CardDigits), 1, entryForms, 15,
                                        17) != 0) {
      ApplyRetryRule(Device);
      return;
    }
    // The silence window of the poll starts now.
    Device.LastActivity = clock_.Now();
    Device.Attempts = 0;
    Device.State = stPollOnline;
  });
}

int32_t TController::BuildEntryForms(const TInnerObj& Device) {
  const std::string keyboard = Device.Keyboard ? "1" : "0";
  std::string bits;
  if (!Device.Biometric) {
    if (Device.Equipment == 9) {
      bits = "1" + BiometricEntryForms(false);
    } else if (Device.TwoReaders) {
      bits = "1010001" + keyboard;
    } else {
      bits = "1000011" + keyboard;
    }
  } else {
    bits = "01" + std::to_string(Device.BioOption2) + std::to_string(Device.BioOption1) + "0";
    if (Device.Equipment == 9) {
      bits += BiometricEntryForms(true);
    } else {
      bits += (Device.TwoReaders ? "11" : "10") + keyboard;
    }
  }
  return TextToInt(BinaryToDecimal(bits));
}

std::string TController::BiometricEntryForms(bool Biometric) {
  return Biometric ? "01100011" : "10100001";
}

void TController::SendSchedules() {
  for (const THorarios& entry : BuildScheduleList()) {
    dll_.InserirHorarioAcesso(entry.ScheduleNumber, entry.DayCode, entry.RangeNumber,
                              entry.RangeHour, entry.RangeMinute);
  }
}

void TController::SetFixedCardPattern() {
  dll_.DefinirPadraoCartao(0);
  dll_.DefinirQuantidadeDigitosCartao(14);
  for (int user = 0; user <= 5; ++user) {
    dll_.InserirUsuarioListaAcesso(std::to_string(user).c_str(), 101);
  }
}

void TController::SetFreeCardPattern(const TInnerObj& Device) {
  dll_.DefinirPadraoCartao(1);
  dll_.DefinirQuantidadeDigitosCartao(Byte(Device.CardDigits));
}
