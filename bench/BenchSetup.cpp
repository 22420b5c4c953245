/*
 * Prepares a controller for benchmarks and supplies the raw file append they compare with.
 * AddOnlineDevice puts devices in the list, StartBranch gives the controller its branch code while
 * keeping their states, and SetCardEvent fills the record that AddOnlineDevice allocated.
 * NoDatabase throws on a statement, so a workload that reaches it fails instead of being timed.
 */
#include "bench/BenchSetup.h"

#include "platform/time/Clock.h"
#include "platform/time/LocalFormats.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

std::vector<DatabaseRow> NoDatabase::Query(const std::string& Sql, const QueryParameters&) {
  throw std::logic_error("unexpected query: " + Sql);
}

long long NoDatabase::Execute(const std::string& Sql, const QueryParameters&) {
  throw std::logic_error("unexpected command: " + Sql);
}

TInnerObj& AddOnlineDevice(TController& Controller, int32_t Number, int32_t ReaderType,
                           int32_t Equipment, TDeviceState State) {
  auto device = std::make_unique<TInnerObj>();
  device->Number = Number;
  device->OnlineMode = true;
  device->CardDigits = 16;
  device->ReaderType = ReaderType;
  device->Equipment = Equipment;
  device->ConnectionType = 2;
  device->Port = 3570;
  device->OnlineData = std::make_unique<TBilhete>();
  device->State = State;
  // Taken before the move: the pointer changes owner, the device stays where it is.
  TInnerObj& added = *device;
  if (Controller.AddDevice(std::move(device)) != nullptr) {
    throw std::logic_error("device " + std::to_string(Number) + " is listed already");
  }
  return added;
}

void StartBranch(TController& Controller, InnerDll& Dll, const std::string& BranchCode) {
  std::vector<TDeviceState> states;
  for (const auto& device : Controller.Devices()) {
    states.push_back(device->State);
    device->State = stReserved18;
  }
  Controller.OnBetweenPasses([&Controller] { Controller.Stop(); });
  Controller.Start(BranchCode);
  // Left in place, the hook would stop a later run too.
  Controller.OnBetweenPasses(nullptr);
  // States go back by position, so the pass must not add, remove or reorder devices.
  for (std::size_t i = 0; i < states.size(); ++i) Controller.Devices()[i]->State = states[i];
  Dll.AbrirPortaComunicacao(3570);
}

void SetCardEvent(TInnerObj& Device, const std::string& Card) {
  *Device.OnlineData = TBilhete{};
  Device.OnlineData->Origin = 1;
  // A card longer than 16 characters is cut.
  std::copy_n(Card.begin(), std::min<std::size_t>(Card.size(), 16), Device.OnlineData->Card);
}

void AppendBare(const std::filesystem::path& Path, const std::string& Bytes) {
  std::FILE* file = std::fopen(Path.c_str(), "ab");
  if (file == nullptr) throw std::runtime_error("cannot open " + Path.string());
  const bool written = std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
  // fclose comes first in the condition, so the file is closed even after a short write, and an
  // error in the final flush is caught.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + Path.string());
}

std::string LogLineBytes(const std::string& Message) {
  SystemClock clock;
  const DateTimeParts now = DecodeDateTime(clock.Now());
  const UserTimeFormats formats;
  return formats.ShortDate(now) + " " + formats.LongTime(now) + " - " + Message + "\r\n";
}
