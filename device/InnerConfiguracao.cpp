/*
 * Translates the fields of one TInnerObj into a run of staging calls on the device library.
 * ConfigureDevice sets the order: card pattern and mode first, then the readers and outputs, the
 * reader type, the card digits and the remaining options. The equipment kind decides which readers
 * and outputs are staged, in what order, and which default function the proximity readers get.
 * Nothing here names a device number, so the calls of two devices must not be interleaved.
 */
#include "device/InnerConfiguracao.h"

#include <cstddef>

namespace {

// The library takes every number as one byte; a 32-bit field reaches it as its low 8 bits.
uint8_t Byte(int32_t Value) { return static_cast<uint8_t>(Value); }

uint8_t Flag(bool Value) { return Value ? 1 : 0; }

void StageReader1(InnerDll& Dll, const TInnerObj& Device) {
  Dll.ConfigurarLeitor1(Byte(Device.Reader1));
}
void StageReader2(InnerDll& Dll, const TInnerObj& Device) {
  Dll.ConfigurarLeitor2(Byte(Device.Reader2));
}

void StageOutput1(InnerDll& Dll, const TInnerObj& Device) {
  Dll.ConfigurarAcionamento1(Byte(Device.Actuation1), Byte(Device.ActuationTime1));
}

void StageOutput2(InnerDll& Dll, const TInnerObj& Device) {
  Dll.ConfigurarAcionamento2(Byte(Device.Actuation2), Byte(Device.ActuationTime2));
}

// The readers and outputs; the order and what is staged depend on the equipment kind.
void StageReadersAndOutputs(InnerDll& Dll, const TInnerObj& Device) {
  // The cases differ in more than order: some put fixed values in place of the device's fields and
  // some leave a call out. A change to one kind must not be copied to the others unchecked.
  switch (Device.Equipment) {
    case 0:  // collector: readers first
      StageReader1(Dll, Device);
      StageReader2(Dll, Device);
      StageOutput1(Dll, Device);
      StageOutput2(Dll, Device);
      break;
    case 1:
    case 6:
    case 7:
    case 9:
      StageOutput1(Dll, Device);
      StageOutput2(Dll, Device);
      StageReader1(Dll, Device);
      StageReader2(Dll, Device);
      break;
    case 2:  // entry only: output 2 never releases
      StageOutput1(Dll, Device);
      StageReader1(Dll, Device);
      // Function 0 replaces the device's Actuation2, while the configured time is still passed.
      Dll.ConfigurarAcionamento2(0, Byte(Device.ActuationTime2));
      StageReader2(Dll, Device);
      break;
    case 3:
      // The same order of calls as kind 2, but here output 2 takes its function from the device.
      StageOutput1(Dll, Device);
      StageReader1(Dll, Device);
      StageOutput2(Dll, Device);
      StageReader2(Dll, Device);
      break;
    case 4:  // exit released: reader 1 stays as it is
      StageOutput1(Dll, Device);
      StageOutput2(Dll, Device);
      StageReader2(Dll, Device);
      break;
    case 5:
      StageOutput1(Dll, Device);
      // Reader 1 is staged for this kind only when its roles are swapped; otherwise no call is
      // made for it.
      if (Device.Inverted) StageReader1(Dll, Device);
      StageOutput2(Dll, Device);
      StageReader2(Dll, Device);
      break;
    case 8:  // urn: fixed functions and roles, configured times
      // The device's Actuation1, Actuation2, Reader1 and Reader2 have no effect for this kind. By
      // the code tables, output 1 releases for entry and output 2 for exit, with reader 1 for
      // entry only and reader 2 for exit only.
      Dll.ConfigurarAcionamento1(2, Byte(Device.ActuationTime1));
      Dll.ConfigurarAcionamento2(3, Byte(Device.ActuationTime2));
      Dll.ConfigurarLeitor1(1);
      Dll.ConfigurarLeitor2(2);
      break;
    // An equipment kind not listed above stages no reader and no output; ConfigureDevice still
    // goes on with the other settings.
    default:
      break;
  }
}

}  // namespace

// Kinds 1, 6 and 7 get 12 whether inverted or not. For the rest Inverted swaps 10 and 11: kind 2
// gives 10, or 11 when inverted, while kind 3 gives 11, or 10 when inverted. Kinds not listed are
// treated like kind 3.
uint8_t ProximityDefaultFunction(int32_t Equipment, bool Inverted) {
  switch (Equipment) {
    case 1:
    case 6:
    case 7:
      return 12;
    case 2:
    case 4:
      return Inverted ? 11 : 10;
    default:
      return Inverted ? 10 : 11;
  }
}

void ConfigureReaderType(InnerDll& Dll, const TInnerObj& Device) {
  // The type is used as an array index below, so a value outside 0 to 8 returns here and no reader
  // type is staged.
  if (Device.ReaderType < 0 ||
      Device.ReaderType >= static_cast<int32_t>(ReaderTypeLibraryCodes.size())) {
    return;
  }
  // The codes are not the types themselves: type 6 gives 6, but type 7 gives 3 and type 8 gives 7.
  Dll.ConfigurarTipoLeitor(ReaderTypeLibraryCodes[static_cast<std::size_t>(Device.ReaderType)]);
}

void ConfigureDevice(InnerDll& Dll, const TInnerObj& Device) {
  Dll.DefinirPadraoCartao(Flag(Device.CardPattern == 1));
  // Only the value 1 selects on-line mode; any other number stages the off-line one.
  if (Device.ConfigureOnline == 1) {
    Dll.ConfigurarInnerOnLine();
  } else {
    Dll.ConfigurarInnerOffLine();
  }
  StageReadersAndOutputs(Dll, Device);
  ConfigureReaderType(Dll, Device);
  Dll.DefinirQuantidadeDigitosCartao(Byte(Device.CardDigits));
  // This tests the device's own type number, not the library code 7 that it is translated to. Each
  // accepted length needs its own call, six in all.
  if (Device.ReaderType == 8) {
    for (uint8_t length : VariableCardLengths) Dll.InserirQuantidadeDigitoVariavel(length);
  }
  if (Device.MasterCardEnabled) Dll.DefinirNumeroCartaoMaster(Device.MasterCard.c_str());
  Dll.HabilitarTeclado(Flag(Device.Keyboard), 0);
  if (Device.TwoReaders) Dll.ConfigurarWiegandDoisLeitores(0, 1);
  Dll.RegistrarAcessoNegado(1);
  Dll.DefinirFuncaoDefaultLeitoresProximidade(
      ProximityDefaultFunction(Device.Equipment, Device.Inverted));
  Dll.DefinirFuncaoDefaultSensorBiometria(Device.Biometric ? 10 : 0);
  // The limit includes 14: a device with 14 digits gets the call, one with 15 gets none at all
  // rather than a call with 0. The firmware and access list options below are left out in the same
  // way.
  if (Device.CardDigits <= 14) Dll.ReceberDataHoraDadosOnLine(1);
  if (Device.FirmwareVersion >= 5) Dll.ConfigurarBioVariavel(1);
  if (Device.UseAccessList) Dll.DefinirTipoListaAcesso(1);
}
