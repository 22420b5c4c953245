// The configuration list over INNERCFG: load, save and delete on every backend.
#include "ConfigFixture.h"

#include "app/configuration/ConfigStatements.h"
#include "device/Utils.h"
#include "platform/database/DatabaseError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the configuration list through the handlers its window calls and checks three places
// after each step: the table, the in-memory list and the statements sent. Loading fills the list
// from the rows of one branch. Saving checks the entry, updates a known device or inserts a new
// one, then reloads the list, while deleting takes the current row and its device in the
// controller. Each test depends on which row is current, because loads, saves and device builds
// move it. When a step fails midway, the table and the list may differ, so the helpers read them
// separately.
class ConfigList : public ConfigFixture {
 protected:
  // What the window shows by default, for device Number.
  static TConfigEntry Entry(const std::string& Number) {
    TConfigEntry entry;
    entry.NrCatraca = Number;
    entry.EquipamentoText = "Catraca Entrada";
    entry.Equipamento = 2;
    entry.TipoLeitor = 3;
    entry.Digitos = "10";
    entry.Leitor1 = 2;
    entry.Aciona1 = 1;
    entry.TempoAc1 = "10";
    entry.Leitor2 = 2;
    entry.Aciona2 = 1;
    entry.TempoAc2 = "10";
    entry.Teclado = true;
    return entry;
  }

  // Queries the table directly, bypassing the in-memory list, so a test can tell what was written
  // from what is shown. The branch is fixed to 0001.
  std::vector<TConfigRow> StoredRows() {
    std::vector<TConfigRow> rows;
    for (const DatabaseRow& row : Db().Query(adqCarregaConfig, {{"P_CDFILIAL", "0001"}})) {
      rows.push_back(ReadConfigRow(row));
    }
    return rows;
  }

  std::vector<std::string> ListedNumbers() {
    std::vector<std::string> numbers;
    for (const TConfigRow& row : Config().cdsCarregaConfig.Rows()) numbers.push_back(row[CDINNER]);
    return numbers;
  }

  void Save(const TConfigEntry& Entry) {
    controls.Entry = Entry;
    Config().btnSalvarClick();
  }
};

TEST_P(ConfigList, LoadsTheBranchRowsOnlyAndStartsOnTheFirst) {
  InsertConfig("1");
  InsertConfig("2", {{"IDTECLADO", "N"}});
  InsertConfig("3", {{"CDFILIAL", "0002"}});
  // Only the two key columns are given, so the others are NULL. With device 3 in branch 0002, four
  // rows are stored and three are listed, and this one ends up at index 2.
  Db().Execute("INSERT INTO INNERCFG (CDFILIAL, CDINNER) VALUES ('0001', '4')", {});
  TConfigList& list = Config().cdsCarregaConfig;
  EXPECT_FALSE(list.Active());
  EXPECT_TRUE(list.IsEmpty());

  Config().LoadConfigList();
  ASSERT_EQ(list.RowCount(), 3u);
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_EQ(list.Row(1)[IDTECLADO], "N");
  EXPECT_EQ(list.Row(2)[IDEQUIPAMENTO], "");  // NULL reads as the empty text
}

TEST_P(ConfigList, SaveInsertsANewDeviceAndReplacesTheTwelveColumnsOfAKnownOne) {
  Save(Entry("7"));
  ASSERT_EQ(StoredRows().size(), 1u);
  // Branch and device number come first, then the twelve replaceable columns. The entry leaves
  // DoisLeitores at its default, giving N, and Teclado gives S. The closing 2 matches no field
  // that Entry sets and is the same after the second save.
  EXPECT_EQ(StoredRows()[0].Fields,
            (std::array<std::string, ConfigColumnCount>{"0001", "7", "2", "3", "10", "2", "1",
                                                        "10", "2", "1", "10", "N", "S", "2"}));

  TConfigEntry changed = Entry("7");
  changed.Equipamento = 8;
  changed.TipoLeitor = 0;
  changed.Digitos = "8";
  changed.Leitor1 = 5;
  changed.Aciona1 = 6;
  changed.TempoAc1 = "3";
  changed.Leitor2 = 3;
  changed.Aciona2 = 0;
  changed.TempoAc2 = "4";
  changed.DoisLeitores = true;
  changed.Teclado = false;
  // Device 7 is already stored, so this save must update its row. Every field set above differs
  // from the first save, so a column left out of the update would show its old value below.
  Save(changed);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Fields,
            (std::array<std::string, ConfigColumnCount>{"0001", "7", "8", "0", "8", "5", "6", "3",
                                                        "3", "0", "4", "S", "N", "2"}));
  EXPECT_EQ(Sent().Commands.back().Sql, acmUpdInner);
  EXPECT_EQ(Config().cdsCarregaConfig.Rows(), rows);  // reloaded
}

TEST_P(ConfigList, SaveChecksTheDeviceNumberFirstThenTheEquipmentAndWritesNothing) {
  // Number and equipment are both empty here, yet only the number message appears, because the
  // first failed check ends the save. The second save fills in the number to reach the equipment
  // check.
  Save(TConfigEntry{});
  TConfigEntry numberOnly;
  numberOnly.NrCatraca = "5";
  Save(numberOnly);
  EXPECT_EQ(controls.Messages, (std::vector<std::string>{"N\xFAmero da catraca n\xE3o informado",
                                                         "Tipo de equipamento n\xE3o informado"}));
  EXPECT_TRUE(Sent().Commands.empty());
  EXPECT_FALSE(Config().cdsCarregaConfig.Active());

  // Only emptiness counts: blanks and a text that is no item pass.
  TConfigEntry blanks = Entry(" ");
  blanks.EquipamentoText = " ";
  Save(blanks);
  // The count stays at the two earlier messages, so the blank entry passed both checks and became
  // the only stored row.
  EXPECT_EQ(controls.Messages.size(), 2u);
  EXPECT_EQ(StoredRows().size(), 1u);
}

TEST_P(ConfigList, AChoiceWithoutAnItemIsSentAsMinusOneAndTheRefusalReachesTheCaller) {
  TConfigEntry typed = Entry("5");
  typed.EquipamentoText = "Outro";
  typed.Equipamento = -1;
  controls.Entry = typed;
  // The index -1 goes into the statement unchanged and it is the database that refuses it. The
  // error leaves the handler before the reload, which is why the list is still inactive
  // afterwards.
  EXPECT_THROW(Config().btnSalvarClick(), DatabaseError);
  ASSERT_EQ(Sent().Commands.size(), 1u);
  EXPECT_EQ(Sent().Commands[0].Value("IDEQUIPAMENTO"), "-1");
  EXPECT_TRUE(StoredRows().empty());
  EXPECT_FALSE(Config().cdsCarregaConfig.Active());  // not reloaded
}

TEST_P(ConfigList, DeleteTakesTheCurrentRowAndItsDeviceAndTheButtonGoesOffWithTheLastRow) {
  InsertConfig("1");
  InsertConfig("2");
  InsertTurnstile("1", "3570");
  InsertTurnstile("2", "3571");
  Config().LoadConfigList();
  Config().BuildDevices();
  ASSERT_EQ(Controller().Devices().size(), 2u);
  // Loading put the current row at index 0, and building the devices moved it to index 1. The
  // first delete below therefore hits device 2, not device 1.
  EXPECT_EQ(Config().cdsCarregaConfig.CurrentIndex(), 1);  // the last row the build located

  Config().dbgConfigEnter();
  EXPECT_TRUE(controls.ExcluirEnabled);
  Config().btnExcluirClick();
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{"1"});
  ASSERT_EQ(Controller().Devices().size(), 1u);
  EXPECT_EQ(Controller().Devices()[0]->Number, 1);
  EXPECT_TRUE(controls.ExcluirEnabled);

  Config().btnExcluirClick();  // the reload put the current row on the first row
  EXPECT_TRUE(ListedNumbers().empty());
  EXPECT_TRUE(Controller().Devices().empty());
  EXPECT_FALSE(controls.ExcluirEnabled);

  // Entering the grid and clicking with no rows must send nothing: the count of 2 is the two
  // deletes made above.
  Config().dbgConfigEnter();
  Config().btnExcluirClick();  // an empty list: nothing
  EXPECT_EQ(Sent().Commands.size(), 2u);
}

TEST_P(ConfigList, AfterASaveTheFirstRowIsCurrentAndAfterAStopTheLast) {
  InsertConfig("1");
  InsertConfig("2");
  InsertConfig("3");
  Config().LoadConfigList();
  // Index 2 is device 3. The save reloads the list, so the current row goes back to device 1 and
  // does not stay on 3 or move to the new 9.
  Config().cdsCarregaConfig.SetCurrentIndex(2);
  Save(Entry("9"));
  EXPECT_EQ(Config().cdsCarregaConfig.FieldText(CDINNER), "1");

  TConfigList& list = Config().cdsCarregaConfig;  // as the stop walks the rows
  // The list now holds 1, 2, 3 and 9, so the walk ends on index 3 and the delete removes device 9.
  for (std::size_t i = 0; i < list.RowCount(); ++i) list.SetCurrentIndex(static_cast<int32_t>(i));
  Config().btnExcluirClick();
  EXPECT_EQ(ListedNumbers(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_P(ConfigList, DeleteWithoutControllerStillReloadsAndANonNumericNumberStopsBeforeTheReload) {
  InsertConfig("1");
  InsertConfig("X");
  // With no controller there is no device to remove, but row 1 must still be deleted and the list
  // reloaded, which leaves X.
  Config().MainController = nullptr;
  Config().LoadConfigList();
  Config().btnExcluirClick();
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{"X"});

  NewController();
  try {
    // The order matters here: the row is deleted first, then X is converted to a device number and
    // throws, and the reload is never reached. The table is therefore empty while the list still
    // shows X.
    Config().btnExcluirClick();
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'X' is not a valid integer value");
  }
  EXPECT_TRUE(StoredRows().empty());
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{"X"});  // shown until the next reload
}

TEST_P(ConfigList, AnEmptyBranchCodeIsUsedAsItIs) {
  InsertConfig("1", {{"CDFILIAL", ""}});
  Config().CdFilial = "";
  Config().LoadConfigList();
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{"1"});
  // The row stored under the empty branch code is found again, so the save is an update. An empty
  // code is a key like any other and is not replaced by a default.
  Save(Entry("1"));
  EXPECT_EQ(Sent().Commands.back().Sql, acmUpdInner);
  EXPECT_EQ(Sent().Commands.back().Value("CDFILIAL"), "");
}

// Runs every test above once per backend; without this line the parameterized tests would not run
// at all.
INSTANTIATE_TEST_SUITE_P(Backends, ConfigList, ::testing::ValuesIn(AllTestBackends()),
                         TestBackendParamName);

}  // namespace
