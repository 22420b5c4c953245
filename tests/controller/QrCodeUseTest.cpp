// One use of a QR code across turnstiles: the codes in progress and the pending marks file.
#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Read as 123, 0000000001 and 001, in 3, 10 and 3 digits. The branch is not part of it and comes
// from the controller, as the parameters of the update further down show.
const std::string kCode = "1230000000001001";

// Binary mode keeps the \r\n as written, so the tests can compare line ends. A file that cannot be
// opened gives an empty text.
std::string FileText(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileText(const std::filesystem::path& File, const std::string& Text) {
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // controller is made on the folder.
  std::ofstream(File, std::ios::binary) << Text;
}

// Since the database answer approves every code here, a refusal can come only from what the
// controller remembers: the codes other devices have in progress and the marks not yet written.
class QrCodeUse : public AccessFixture {
 protected:
  QrCodeUse() {
    // Every code names an unused item of a sale of today: only the controller refuses.
    sales.Answer = [](const std::string&, const QueryParameters&) {
      return std::vector<DatabaseRow>{QrRow("N", Today())};
    };
  }

  // The validation of a code as the main loop runs it.
  TDeviceState Validate(TInnerObj& Device, const std::string& Card) {
    SetEvent(Device, Card);
    Device.State = stValidateAccess;
    access.RunStep(Device);
    return Device.State;
  }

  void StepUntil(TInnerObj& Device, TDeviceState State) {
    // The limit of 20 passes turns a state that is not reached into a failed check instead of an
    // endless loop. The ASSERT leaves only this helper, so the calling test runs on after it.
    for (int pass = 0; pass < 20 && Device.State != State; ++pass) access.RunStep(Device);
    ASSERT_EQ(Device.State, State);
  }
};

// A code belongs to the device that validated it until that access ends. Each case ends it in
// another way without a turn, and the same code must then pass at the other turnstile.
TEST_F(QrCodeUse, ACodeInProgressIsRefusedElsewhereUntilItsAccessEndsWithoutATurn) {
  struct Case {
    std::string Name;
    int32_t Equipment;
    std::function<void(TInnerObj&)> EndAccess;
  };
  const std::vector<Case> cases = {
      {"nobody turned", 2,
       [&](TInnerObj& first) {
         StepUntil(first, stWaitTurn);
         // Origin 5 says that nobody turned, so the code is given back and not marked as used.
         sim.QueueEvent(5, 0, 5);
         StepUntil(first, stShowDefaultMessage);
       }},
      {"an error in the release", 2,
       [&](TInnerObj& first) {
         // The fault is limited to one step. It is taken away before the later validations use the
         // same library.
         dll.ThrowFrom = {"LiberarCatracaEntrada"};
         access.RunStep(first);
         dll.ThrowFrom.clear();
         EXPECT_EQ(first.State, stConnect);
       }},
      {"a reconnection", 2,
       [&](TInnerObj& first) {
         // The failed entry release spends the entry flag, so the next tries release both ways.
         // One failure plus three makes four, and the fourth leads to the reconnection.
         sim.FailNext("LiberarCatracaEntrada", 5, 1);
         sim.FailNext("LiberarCatracaDoisSentidos", 5, 3);
         StepUntil(first, stReconnect);
       }},
      {"a ping that finds no turnstile", 2,
       [&](TInnerObj& first) {
         StepUntil(first, stWaitTurn);
         // Three seconds without an event send the waiting device to the ping, and four failed
         // pings send it to the reconnection.
         clock.Advance(3000);
         access.RunStep(first);
         ASSERT_EQ(first.State, stPing);
         sim.FailNext("PingOnLine", 5, 4);
         StepUntil(first, stReconnect);
       }},
      {"the urn refuses the card", 8,
       [&](TInnerObj& first) {
         // Equipment 8 watches the urn before any release, so the access can already end there.
         // The same origin 5 leads to stHoldMessage here.
         StepUntil(first, stMonitorUrn);
         sim.QueueEvent(5, 0, 5);
         StepUntil(first, stHoldMessage);
       }},
      {"the device is removed", 2, [&](TInnerObj&) { access.RemoveDevice(5); }},
      {"stop", 2,
       [&](TInnerObj&) {
         access.Stop();
         // Stop has closed the port. It is opened again directly on the simulator because the
         // validations that follow run without Start.
         sim.AbrirPortaComunicacao(3570);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The turnstiles of the case before may still hold the code. Removing them gives it back, so
    // each case begins with none in progress.
    access.RemoveDevice(5);
    access.RemoveDevice(6);
    TInnerObj& first = AddAccessDevice(5, c.Equipment, 7);
    TInnerObj& second = AddAccessDevice(6, 3, 7);
    // Compared with the refusal and not with stRelease, because equipment 8 goes on to another
    // state.
    ASSERT_NE(Validate(first, kCode), stAccessDenied);
    // A copy of the ticket at the other turnstile, before the first one has turned.
    EXPECT_EQ(Validate(second, kCode), stAccessDenied);
    EXPECT_NE(Validate(second, "1230000000002001"), stAccessDenied);  // another code passes
    // Takes away the other code that this turnstile now holds. The reference second must not be
    // used from here on.
    access.RemoveDevice(6);
    TInnerObj& again = AddAccessDevice(6, 3, 7);

    c.EndAccess(first);
    EXPECT_EQ(Validate(again, kCode), stRelease);
    // Now the second turnstile holds it.
    if (access.HasDevice(5)) {
      EXPECT_EQ(Validate(first, kCode), stAccessDenied);
    }
  }
}

TEST_F(QrCodeUse, ATurnWhoseMarkFailsKeepsTheCodeRefusedAndTheMarkInTheFile) {
  TInnerObj& first = AddAccessDevice(5, 2, 7);
  TInnerObj& second = AddAccessDevice(6, 3, 7);
  // The branch code is needed for the mark: it becomes the first field of the line in the file.
  StartBranch("0001");
  ASSERT_EQ(Validate(first, kCode), stRelease);
  StepUntil(first, stWaitTurn);
  // The database goes away after the validation and before the turn, so the person passes but the
  // update fails. The mark then waits in memory and in the file.
  sales.Down = true;
  sim.QueueEvent(5, 0, 1);
  StepUntil(first, stShowDefaultMessage);
  EXPECT_EQ(FileText(access.PendingUsedMarksPath()), "0001\t" + kCode + "\r\n");

  // The database is still away: one line for the try, and the code is refused at both
  // turnstiles without a query.
  sales.statements.clear();
  // Deleting the log makes the first message below one of this stage.
  std::filesystem::remove(logs.Path() / "LogController1912.txt");
  EXPECT_EQ(Validate(second, kCode), stAccessDenied);
  EXPECT_EQ(Validate(first, kCode), stAccessDenied);
  // Each validation first tries the waiting mark again and then refuses the code, so two
  // validations give two updates and no query.
  EXPECT_EQ(sales.statements.size(), 2u);  // the two tries of the mark
  EXPECT_EQ(LogMessages()[0],
            "Erro ao marcar QR Code " + kCode +
                " como utilizado: update refused  by the server (aguardando: 1)");

  // Back: the mark goes first, and the file goes with the last mark.
  sales.Down = false;
  sales.statements.clear();
  std::filesystem::remove(logs.Path() / "LogController1912.txt");
  EXPECT_EQ(Validate(second, "1230000000002001"), stRelease);
  // The waiting update comes first and the query for the new code second. That order matters,
  // because a code is refused only as long as its mark waits.
  EXPECT_EQ(sales.statements.size(), 2u);
  // Finding the text at position 0 is a test for a prefix.
  EXPECT_EQ(sales.statements[0].Sql.rfind("UPDATE ITEMVENDA", 0), 0u);
  EXPECT_EQ(Values(sales.statements[0].Parameters),
            (std::vector<std::string>{"123", "0001", "0000000001", "001"}));
  EXPECT_EQ(LogMessages()[0], "QR Code " + kCode + " marcado como utilizado");
  EXPECT_EQ(LogMessages()[1], "Inner 6 Validar acesso");
  EXPECT_FALSE(std::filesystem::exists(access.PendingUsedMarksPath()));
  EXPECT_TRUE(access.PendingUsedMarks().empty());
}

TEST_F(QrCodeUse, StopTriesTheWaitingMarks) {
  TInnerObj& device = AddAccessDevice(5, 2, 7);
  StartBranch("0001");
  // The code and the state are set by hand, which skips the validation and the release.
  device.LastQrCode = kCode;
  device.State = stWaitTurn;
  sales.CommandsFail = true;
  sim.QueueEvent(5, 0, 1);
  // The turn is taken, the update fails and the mark joins the waiting ones.
  access.RunStep(device);
  ASSERT_EQ(access.PendingUsedMarks().size(), 1u);

  access.Stop();  // still refused: the mark waits on
  EXPECT_EQ(access.PendingUsedMarks().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(access.PendingUsedMarksPath()));
  sales.CommandsFail = false;
  access.Stop();
  EXPECT_TRUE(access.PendingUsedMarks().empty());
  EXPECT_EQ(LogMessages().back(), "QR Code " + kCode + " marcado como utilizado");
  EXPECT_FALSE(std::filesystem::exists(access.PendingUsedMarksPath()));
}

// Branch and code may hold any bytes, yet the written line must have exactly one tab and otherwise
// only printable ASCII. Reading it back must give the same two fields, also when both are empty.
TEST_F(QrCodeUse, MarkLinesKeepEveryByteOnOneLine) {
  const std::vector<PendingUsedMark> marks = {
      {"0001", kCode},
      {"", ""},
      {"00\t1", "12\r\n3\\x41"},
      {"0001", std::string("\x00\x7F\xE3\xFF", 4)},
  };
  for (const PendingUsedMark& mark : marks) {
    const std::string line = FormatMarkLine(mark);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << line;
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
      return c == '\t' || (c >= 0x20 && c < 0x7F);
    })) << line;
    PendingUsedMark read;
    ASSERT_TRUE(ParseMarkLine(line, read)) << line;
    EXPECT_EQ(read, mark) << line;
  }
  // Tab, backslash and CR become \x09, \x5C and \x0D. An escape has exactly two digits, so in
  // \x091 the last 1 is the character that followed the tab.
  EXPECT_EQ(FormatMarkLine({"00\t1", "1\\2\r"}), "00\\x091\t1\\x5C2\\x0D");

  PendingUsedMark ignored;
  // Refused in turn: no tab, an escape cut short, a digit that is not hex, an unknown escape
  // letter, a second tab, a raw control character and a raw byte above ASCII.
  for (const std::string line : {"no tab", "0001\t12\\x4", "0001\t12\\xG1", "0001\t1\\y41",
                                 "0001\t1\t2", "0001\t\x01", "0001\t\xE3"}) {
    EXPECT_FALSE(ParseMarkLine(line, ignored)) << line;
  }
}

// A controller made on a folder whose pending marks file is as given.
class PendingMarksFile : public QrCodeUse {
 protected:
  // The constructor reads the file, so a new controller on the same folder acts like a restart of
  // the program. The device is in a state without a step, which keeps its calls and log lines out
  // of the test, and the loop stops after one pass.
  std::unique_ptr<TController> Restart() {
    auto controller = std::make_unique<TController>(dll, clock, logs.Path().string(), sales);
    auto device = std::make_unique<TInnerObj>();
    device->Number = 5;
    device->ReaderType = 7;
    device->CardDigits = 16;
    device->ConnectionType = 2;
    device->Port = 3570;
    device->State = stReserved18;
    controller->AddDevice(std::move(device));
    // The capture refers to the controller itself and not to the local unique_ptr, so it stays
    // valid when the pointer is returned.
    controller->OnBetweenPasses([&c = *controller] { c.Stop(); });
    return controller;
  }

  std::filesystem::path File() const { return logs.Path() / "PendingUsedMarks.txt"; }
};

TEST_F(PendingMarksFile, AMalformedFileIsSetAsideWholeAndItsReadableMarksKept) {
  // The second line has an escape without hex digits, the third is empty, and the last ends with
  // \n alone and is still read.
  const std::string text = "0001\t" + kCode + "\r\n0001\t12\\xZZ\r\n\r\n0002\t4560000000007002\n";
  WriteFileText(File(), text);
  // The first name for the file set aside is taken, so the next free one, with -2, must be used
  // and the earlier file left as it was.
  WriteFileText(logs.Path() / "PendingUsedMarks.unreadable.txt", "an earlier one");
  sales.CommandsFail = true;
  auto controller = Restart();

  EXPECT_EQ(controller->PendingUsedMarks(),
            (std::vector<PendingUsedMark>{{"0001", kCode}, {"0002", "4560000000007002"}}));
  EXPECT_EQ(FileText(logs.Path() / "PendingUsedMarks.unreadable-2.txt"), text);
  EXPECT_EQ(FileText(logs.Path() / "PendingUsedMarks.unreadable.txt"), "an earlier one");
  // The marks that could be read are written to a new file at once, both with \r\n. Without this a
  // second restart would lose them.
  EXPECT_EQ(FileText(File()), "0001\t" + kCode + "\r\n0002\t4560000000007002\r\n");

  controller->Start("0001");  // the log begins here
  const std::vector<std::string> lines = LogMessages();
  ASSERT_EQ(lines.size(), 7u);
  // The file was read before there was a log, so its error is kept and written by Start, after the
  // three lines about the port.
  EXPECT_EQ(lines[3], "Arquivo " + File().string() +
                          " com erro: line 2 is malformed; marcas lidas: 2; guardado como "
                          "PendingUsedMarks.unreadable-2.txt");
  EXPECT_EQ(lines[4], "QR Codes aguardando marca de utilizado: 2");
  EXPECT_EQ(lines[5], "Maquina Estados, numero equipamentos: 1");
  // Only the beginning is compared, as the error text of the database follows.
  EXPECT_EQ(lines[6].rfind("Erro ao marcar QR Code " + kCode, 0), 0u);  // the try at stop

  // The marks read still refuse their codes.
  TInnerObj& device = *controller->Devices()[0];
  SetEvent(device, kCode);
  device.State = stValidateAccess;
  controller->RunStep(device);
  EXPECT_EQ(device.State, stAccessDenied);
}

TEST_F(PendingMarksFile, AFileThatCannotBeReadIsSetAsideAndNothingCrashes) {
  // A folder under the file's name cannot be read as a file. It has something in it to show that
  // it is moved whole and not deleted.
  std::filesystem::create_directories(File() / "inside");
  auto controller = Restart();
  EXPECT_TRUE(controller->PendingUsedMarks().empty());
  EXPECT_TRUE(std::filesystem::is_directory(logs.Path() / "PendingUsedMarks.unreadable.txt" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(File()));
  controller->Start("0001");
  EXPECT_EQ(LogMessages()[3], "Arquivo " + File().string() +
                                  " com erro: not a regular file; marcas lidas: 0; guardado "
                                  "como PendingUsedMarks.unreadable.txt");
}

}  // namespace
