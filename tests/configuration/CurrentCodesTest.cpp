// The change handlers and the row-to-code operations over the code tables.
#include "ConfigFixture.h"

#include "app/configuration/CurrentCodes.h"
#include "app/configuration/WholeNumber.h"
#include "device/Utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how combo box choices and stored column texts turn into the codes held by one
// TCurrentCodes object. A change handler takes an item index, while a row operation reads a column
// of the list's current row, converts it to a whole number and looks it up. In both paths a value
// outside the table leaves the code as it was, so tests compare against a default object with only
// the expected changes. The reader type also acts on a bound check box, and the two paths treat it
// differently. Text that is no whole number raises an error before any code changes.
TConfigList ListOfOneRow(ConfigColumn Column, const std::string& Value) {
  TConfigRow row;
  row[Column] = Value;
  TConfigList list;
  list.Replace({row});
  return list;
}

// One row of the handler table: calling Handler with Index on a fresh object must give Expected.
struct HandlerCase {
  const char* Name;
  void (TCurrentCodes::*Handler)(int32_t);
  int32_t Index;
  TCurrentCodes Expected;
};

// Starts from the default codes and applies one change, so a case names only the fields that
// should differ and the comparison also catches unwanted changes to the others. Change is a plain
// function pointer, so the lambdas passed in cannot capture anything.
TCurrentCodes With(void (*Change)(TCurrentCodes&)) {
  TCurrentCodes codes;
  Change(codes);
  return codes;
}

// Compares field by field so that a failure names the code that differs. A code added to
// TCurrentCodes needs a line here, or no test using this helper will notice it.
void ExpectSameCodes(const TCurrentCodes& Actual, const TCurrentCodes& Expected) {
  EXPECT_EQ(Actual.SelectedReaderType, Expected.SelectedReaderType);
  EXPECT_EQ(Actual.SelectedEquipment, Expected.SelectedEquipment);
  EXPECT_EQ(Actual.SelectedConnectionType, Expected.SelectedConnectionType);
  EXPECT_EQ(Actual.Reader1Mode, Expected.Reader1Mode);
  EXPECT_EQ(Actual.Reader1Inverted, Expected.Reader1Inverted);
  EXPECT_EQ(Actual.Reader2Mode, Expected.Reader2Mode);
  EXPECT_EQ(Actual.Actuation1Mode, Expected.Actuation1Mode);
  EXPECT_EQ(Actual.Actuation2Mode, Expected.Actuation2Mode);
}

TEST(CurrentCodes, EachHandlerAppliesItsTableAndKeepsTheCodesForAnIndexItDoesNotList) {
  // Index and code are often different numbers: output item 6 gives 9 and item 2 gives 1. Cases
  // that expect a plain TCurrentCodes{} use an index outside the handler's table, such as -1 for
  // typed text, 4 for reader 2 or 7 for an output.
  const HandlerCase cases[] = {
      {"reader type 5 is the QR reader 7", &TCurrentCodes::cboTipoLeitorChange, 5,
       With([](TCurrentCodes& c) { c.SelectedReaderType = 7; })},
      {"reader type 1", &TCurrentCodes::cboTipoLeitorChange, 1,
       With([](TCurrentCodes& c) { c.SelectedReaderType = 2; })},
      {"typed reader type", &TCurrentCodes::cboTipoLeitorChange, -1, TCurrentCodes{}},
      {"reader 1 entry inverted", &TCurrentCodes::cboLeitor1Change, 4,
       With([](TCurrentCodes& c) { c.Reader1Mode = 2; c.Reader1Inverted = true; })},
      {"reader 1 exit inverted", &TCurrentCodes::cboLeitor1Change, 5,
       With([](TCurrentCodes& c) { c.Reader1Mode = 1; c.Reader1Inverted = true; })},
      {"reader 1 both", &TCurrentCodes::cboLeitor1Change, 3,
       With([](TCurrentCodes& c) { c.Reader1Mode = 3; })},
      {"reader 2 knows no inverted item", &TCurrentCodes::cboLeitor2Change, 4, TCurrentCodes{}},
      {"reader 2 disabled", &TCurrentCodes::cboLeitor2Change, 0,
       With([](TCurrentCodes& c) { c.Reader2Mode = 0; })},
      {"output 1", &TCurrentCodes::cboAciona1Change, 6,
       With([](TCurrentCodes& c) { c.Actuation1Mode = 9; })},
      {"output 2", &TCurrentCodes::cboAciona2Change, 2,
       With([](TCurrentCodes& c) { c.Actuation2Mode = 1; })},
      {"output past the table", &TCurrentCodes::cboAciona2Change, 7, TCurrentCodes{}},
      {"equipment", &TCurrentCodes::cboEquipamentoChange, 8,
       With([](TCurrentCodes& c) { c.SelectedEquipment = 8; })},
      {"connection type", &TCurrentCodes::cboTipoConexaoChange, 0,
       With([](TCurrentCodes& c) { c.SelectedConnectionType = 1; })},
  };
  for (const HandlerCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // A new object for each case keeps one result from leaking into the next. No check box is
    // bound, so the reader type handler must also work without one.
    TCurrentCodes codes;
    (codes.*test.Handler)(test.Index);
    ExpectSameCodes(codes, test.Expected);
  }
}

TEST(CurrentCodes, Reader1ItemTwoAfterFourClearsTheInversion) {
  TCurrentCodes codes;
  codes.cboLeitor1Change(4);
  // Items 4 and 2 both give mode 2 and differ only in the inversion, so item 2 has to reset the
  // flag and not just set the mode.
  codes.cboLeitor1Change(2);
  EXPECT_EQ(codes.Reader1Mode, 2);
  EXPECT_FALSE(codes.Reader1Inverted);
}

TEST(CurrentCodes, BarCodeReaderDisablesAndClearsTwoReadersAndAnyOtherChoiceEnablesIt) {
  FakeCheckBox box;
  TCurrentCodes codes;
  codes.BindTwoReadersCheckBox(&box);

  codes.cboTipoLeitorChange(0);
  EXPECT_FALSE(box.Enabled);
  EXPECT_FALSE(box.Checked);
  EXPECT_EQ(codes.SelectedReaderType, 0);

  // Choosing another reader enables the box again but does not bring back the check mark that item
  // 0 cleared.
  codes.cboTipoLeitorChange(2);
  EXPECT_TRUE(box.Enabled);
  EXPECT_FALSE(box.Checked);

  codes.cboTipoLeitorChange(0);
  // Index -1 keeps reader type 0 yet enables the box: enabling follows the index just chosen, not
  // the code that remains stored.
  codes.cboTipoLeitorChange(-1);  // a typed text
  EXPECT_TRUE(box.Enabled);
  EXPECT_EQ(codes.SelectedReaderType, 0);
}

TEST(CurrentCodes, StoredBarCodeReaderClearsTwoReadersWithoutTouchingWhetherItIsEnabled) {
  FakeCheckBox box;
  // Starts disabled so that the row operation would be caught if it enabled the box as the change
  // handler does.
  box.Enabled = false;
  TCurrentCodes codes;
  codes.BindTwoReadersCheckBox(&box);

  codes.ReaderTypeFromRow(ListOfOneRow(IDTPLEITOR, "0"));
  EXPECT_FALSE(box.Checked);
  EXPECT_FALSE(box.Enabled);
  EXPECT_EQ(codes.SelectedReaderType, 0);

  box.Checked = true;
  box.Enabled = true;
  // A stored type other than 0 leaves both box properties alone; 4 gives code 7.
  codes.ReaderTypeFromRow(ListOfOneRow(IDTPLEITOR, "4"));
  EXPECT_TRUE(box.Checked);
  EXPECT_TRUE(box.Enabled);
  EXPECT_EQ(codes.SelectedReaderType, 7);
}

TEST(CurrentCodes, RowToCodeOperationsReadTheirColumnOfTheCurrentRow) {
  // "9" is outside every table. Columns: equipment, reader type, reader 1, output 1,
  // reader 2 and output 2 at 2, 3, 5, 6, 8 and 9.
  const TConfigRow first{{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"}};
  // The columns that are read hold different values, so a swapped column shows up: equipment 6
  // stays 6, reader type 2 gives 3, reader 1 value 5 gives mode 1 inverted, output 1 value 3 gives
  // 6, reader 2 value 1 gives 1 and output 2 value 4 gives 7. The 9s mark columns that no
  // operation should read.
  const TConfigRow second{{"9", "9", "6", "2", "9", "5", "3", "9", "1", "4", "9", "9", "9", "9"}};
  TConfigList list;
  list.Replace({first, second});

  TCurrentCodes codes;
  const auto applyAll = [&] {
    codes.Reader1ModeFromRow(list);
    codes.Actuation1ModeFromRow(list);
    codes.Reader2ModeFromRow(list);
    codes.Actuation2ModeFromRow(list);
    codes.EquipmentFromRow(list);
    codes.ReaderTypeFromRow(list);
  };
  // The first row is current and holds only 9s, so all codes must keep their defaults. The same
  // calls give new codes once the second row is current.
  applyAll();
  ExpectSameCodes(codes, TCurrentCodes{});

  list.SetCurrentIndex(1);
  applyAll();
  ExpectSameCodes(codes, With([](TCurrentCodes& c) {
                    c.Reader1Mode = 1;
                    c.Reader1Inverted = true;
                    c.Actuation1Mode = 6;
                    c.Reader2Mode = 1;
                    c.Actuation2Mode = 7;
                    c.SelectedEquipment = 6;
                    c.SelectedReaderType = 3;
                  }));
}

TEST(CurrentCodes, ATextThatIsNoWholeNumberIsAConversionErrorAndChangesNothing) {
  // Blanks are not trimmed, an empty text is not taken as zero, and 99999999999 is refused because
  // it does not fit in 32 bits.
  for (const std::string text : {"A", "", " 1", "1 ", "1.5", "99999999999"}) {
    SCOPED_TRACE(text);
    TCurrentCodes codes;
    try {
      codes.EquipmentFromRow(ListOfOneRow(IDEQUIPAMENTO, text));
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
    EXPECT_EQ(codes.SelectedEquipment, 0);
  }
  // One leading sign is accepted and a leading zero does not mean octal, so 08 is 8. A sign
  // without digits or a second sign is an error.
  EXPECT_EQ(StrToInt("-1"), -1);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt("08"), 8);
  EXPECT_THROW(StrToInt("+"), EConvertError);
  EXPECT_THROW(StrToInt("+-1"), EConvertError);
}

}  // namespace
