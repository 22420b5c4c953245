// Building the devices: one TInnerObj for every turnstile row of the cash register whose
// device number has a configuration row, set up from the current codes of that row.
#include "app/configuration/Configuration.h"

#include "app/configuration/ChooseValue.h"
#include "app/configuration/WholeNumber.h"

#include <memory>
#include <string>
#include <stdexcept>

namespace {

constexpr int32_t kQrReaderType = 7;
constexpr int32_t kQrCardDigits = 16;
constexpr int32_t kMaxCardDigits = 10;
constexpr int32_t kDefaultReaderType = 6;

}  // namespace

void Configuration::BuildDevices() {
  if (!MainController) throw std::logic_error("BuildDevices: no controller");
  TController& controller = *MainController;
  const std::vector<DatabaseRow> turnstiles = OpenCatraca();

  // The first turnstile row's texts serve every turnstile of the cash register.
  TDisplayTexts& texts = controller.DisplayTexts();
  texts.ReleaseMessage = turnstiles.empty() ? "" : turnstiles[0].Field("DSMSGLIBERACAO").AsText();
  texts.BlockMessage = turnstiles.empty() ? "" : turnstiles[0].Field("DSMSGBLOQUEIO").AsText();

  TConfigList& list = cdsCarregaConfig;
  for (const DatabaseRow& turnstile : turnstiles) {
    if (!list.Locate(turnstile.Field("DSENDIPCAT").AsText())) continue;

    Codes.Reader1ModeFromRow(list);
    Codes.Actuation1ModeFromRow(list);
    Codes.Reader2ModeFromRow(list);
    Codes.Actuation2ModeFromRow(list);
    Codes.EquipmentFromRow(list);
    Codes.ReaderTypeFromRow(list);

    auto device = std::make_unique<TInnerObj>();
    device->Number = StrToInt(list.FieldText(CDINNER));
    device->ConnectionType = StrToInt(list.FieldText(IDTPCONEXAO));
    device->Port = StrToInt(turnstile.Field("CDPORTACAT").AsText());
    if (Codes.SelectedReaderType == kQrReaderType) {
      device->CardDigits = kQrCardDigits;  // a QR code is always read whole
    } else {
      const int32_t digits = StrToInt(list.FieldText(QTDIGCARTAO));
      device->CardDigits = ChooseValue(digits > kMaxCardDigits, kMaxCardDigits, digits);
    }
    device->Keyboard = list.FieldText(IDTECLADO) == "S";
    device->UseAccessList = false;
    device->ReaderType = ChooseValue(Codes.SelectedReaderType == -1, kDefaultReaderType,
                                     Codes.SelectedReaderType);
    device->Biometric = false;
    device->BioOption2 = 0;
    device->BioOption1 = 0;
    device->TwoReaders = list.FieldText(IDDOISLEITORES) == "S";
    device->CardPattern = 1;
    device->Equipment = Codes.SelectedEquipment;
    device->State = stConnect;
    device->MasterCardEnabled = false;
    device->MasterCard = std::string("0");  // a char* assignment trips GCC 12's -Wrestrict
    device->OnlineMode = true;
    device->Reader1 = Codes.Reader1Mode;
    device->Reader2 = Codes.Reader2Mode;
    device->Actuation1 = Codes.Actuation1Mode;
    device->Actuation2 = Codes.Actuation2Mode;
    device->ActuationTime1 = StrToInt(list.FieldText(TMPACIONAMENTO1));
    device->ActuationTime2 = StrToInt(list.FieldText(TMPACIONAMENTO2));
    if (Codes.Reader1Inverted) device->Inverted = true;

    // A number listed already keeps its device; the new object is dropped.
    if (!controller.HasDevice(device->Number)) controller.AddDevice(std::move(device));
  }
}
