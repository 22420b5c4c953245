// An access validation (a QR code, a comanda card) against its bare statements and as
// many bare log appends as it writes lines, on databases of 10,000 and 1,000,000 sale
// items; the four workloads alternate, so the growth between the sizes is a figure too.
#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "bench/Interleaved.h"
#include "bench/SalesDatabase.h"
#include "platform/time/Clock.h"
#include "sim/TurnstileSimulator.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The count goes to Iterations(), so each benchmark's loop calls RunRound 200 times however long a
// round takes. The medians therefore always rest on the same number of rounds.
constexpr int kRounds = 200;
constexpr int kBatch = 10;
constexpr long kSmall = 10'000;
constexpr long kLarge = 1'000'000;
// The same code starts the controller's branch and is bound in the bare statements, so both sides
// look at rows of one branch.
const std::string kBranch = "0001";

// The validation's statements, run bare: prepared anew each time, as the validation does.
void BareQrQuery(soci::session& Session, const std::string& Code) {
  // A code is 16 characters: 3 of cash register, 10 of sale, 3 of item. "1010000900001001" splits
  // into "101", "0000900001" and "001". The values stay text because the leading zeros are part of
  // the keys.
  std::string cashRegister = Code.substr(0, 3), sale = Code.substr(3, 10),
              item = Code.substr(13, 3), branch = kBranch;
  std::string used;
  std::tm date{};
  soci::indicator usedIndicator = soci::i_null, dateIndicator = soci::i_null;
  // SOCI binds the use() values by position here, so their order must follow the placeholders :c,
  // :f, :v, :i. The date is fetched only to cost what the validation's own read costs; its
  // indicator lets a null date through without an exception.
  Session << "SELECT I.IDUTILQRCODEIT, V.DTENTRVENDA FROM ITEMVENDA I"
             " INNER JOIN VENDA V ON V.CDFILIAL = I.CDFILIAL AND V.CDCAIXA = I.CDCAIXA"
             " AND V.NRSEQVENDA = I.NRSEQVENDA"
             " WHERE I.CDCAIXA = :c AND I.CDFILIAL = :f AND I.NRSEQVENDA = :v"
             " AND I.NRSEQUITVEND = :i",
      soci::into(used, usedIndicator), soci::into(date, dateIndicator), soci::use(cashRegister),
      soci::use(branch), soci::use(sale), soci::use(item);
  // The indicator starts as null and stays so when no row is found. Throwing stops the run from
  // timing a lookup that found nothing.
  if (usedIndicator != soci::i_ok) throw std::logic_error("the QR code's item is missing");
}

// Returns the branch of a comanda with this number whose IDSTCOMANDA is not 'X', or an empty
// string when there is none. Callers use only whether the result is empty.
std::string BareComandaQuery(soci::session& Session, const std::string& Number) {
  std::string branch = kBranch, number = Number, found;
  soci::indicator indicator = soci::i_null;
  Session << "SELECT CDFILIAL FROM COMANDAVEN"
             " WHERE CDFILIAL = :f AND IDSTCOMANDA <> 'X' AND DSCOMANDA = :d",
      soci::into(found, indicator), soci::use(branch), soci::use(number);
  return indicator == soci::i_ok ? found : std::string();
}

// Turns a card number into the number of its comanda, which the caller then looks up with
// BareComandaQuery. An unlisted card gives an empty string.
std::string BareCardQuery(soci::session& Session, const std::string& Card) {
  std::string branch = kBranch, card = Card, comanda;
  soci::indicator indicator = soci::i_null;
  Session << "SELECT DSCOMANDAVEK FROM COMANDAVEK WHERE CDFILIAL = :f AND CDCARTAOMIFARE = :c",
      soci::into(comanda, indicator), soci::use(branch), soci::use(card);
  return indicator == soci::i_ok ? comanda : std::string();
}

// One database's validation and its bare counterpart.
class ValidationPair {
 public:
  // The bare statements get a session of their own on the same database, while the controller
  // works through Sales.Db(). The set-up runs here, outside the measured rounds; the database must
  // outlive the pair, as the controller keeps a reference to its connection.
  ValidationPair(SalesDatabase& Sales, int32_t ReaderType, std::string Card)
      : bareSession_(SalesDatabase::kBackend, Sales.ConnectString()),
        controller_(sim_, clock_, logs_.Path().string(), Sales.Db()),
        card_(std::move(Card)),
        device_(AddOnlineDevice(controller_, 1, ReaderType, 2, stValidateAccess)) {
    sim_.AddTurnstile(1);
    // Clearing at each call keeps the simulator's record from growing over thousands of
    // validations. The callback holds this, so the pair must stay where it was built.
    sim_.OnCall([this](const SimCall&) { sim_.ClearCalls(); });
    StartBranch(controller_, sim_, kBranch);
    SetCardEvent(device_, card_);
    // The lines that an accepted code on an entry turnstile writes.
    for (const char* message : {"Validar acesso", "acionamento: 2", "cartao: ",
                                "HabilitarLadoCatraca - Entrada Normal", "acionamento: 2"}) {
      std::string line = "Inner 1 ";
      line += message;
      // Only "cartao: " ends in a space, so that line alone gets the card number after it. The
      // bytes are made once here, which leaves only the appending to be timed in Bare.
      if (line.back() == ' ') line += card_;
      lines_.push_back(LogLineBytes(line));
    }
    Validate();  // connects, and shows that the code is accepted
  }

  // An accepted validation leaves the device in stRelease, and no release step runs here, so the
  // state is put back before each call. Any other outcome throws, because a refusal takes a
  // different path and its time would not compare with the bare statements.
  void Validate() {
    device_.State = stValidateAccess;
    controller_.DoValidateAccess(device_);
    if (device_.State != stRelease)
      throw std::logic_error("the validation did not accept " + card_);
  }

  // Does the counterpart of one Validate: the given statements on the bare session, then one
  // append for each of the five prepared lines. A batch of 10 thus adds 50 lines to bare.txt.
  void Bare(const std::function<void(soci::session&)>& Queries) {
    Queries(bareSession_);
    for (const std::string& line : lines_) AppendBare(logs_.Path() / "bare.txt", line);
  }

  // The log files start again now and then, so that none grows beyond a few hundred lines.
  void RestartLogs() {
    // Empties the whole folder, bare.txt along with whatever the controller has logged there, so
    // both sides begin again with new files.
    for (const auto& entry : std::filesystem::directory_iterator(logs_.Path())) {
      std::filesystem::remove(entry.path());
    }
  }

  const std::string& Card() const { return card_; }

 private:
  // The order of these members matters. The controller refers to the folder's path, the clock and
  // the simulator, so they are built before it and destroyed after it, and device_ can be bound
  // only once controller_ exists.
  soci::session bareSession_;
  const TemporaryFolder logs_;
  SystemClock clock_;
  TurnstileSimulator sim_{clock_};
  TController controller_;
  std::string card_;
  TInnerObj& device_;
  std::vector<std::string> lines_;
};

// Card picks the code to validate from a database, and Queries runs the bare statements for it.
// The workloads keep a reference to Queries, which holds because they are used only within this
// call.
void RunValidation(benchmark::State& state, const std::string& Kind, int32_t ReaderType,
                   const std::function<std::string(SalesDatabase&)>& Card,
                   const std::function<void(soci::session&, const std::string&)>& Queries) {
  ValidationPair small(SalesDatabaseOf(kSmall), ReaderType, Card(SalesDatabaseOf(kSmall)));
  ValidationPair large(SalesDatabaseOf(kLarge), ReaderType, Card(SalesDatabaseOf(kLarge)));

  Interleaved runs;
  std::vector<std::size_t> validations, bares;
  // The small pair comes first, so index 0 of both vectors is 10,000 items and index 1 is
  // 1,000,000. The reports below rely on that order.
  for (ValidationPair* pair : {&small, &large}) {
    validations.push_back(runs.Add([pair] { pair->Validate(); }, kBatch));
    bares.push_back(runs.Add(
        [pair, &Queries] {
          pair->Bare([&](soci::session& Session) { Queries(Session, pair->Card()); });
        },
        kBatch, [pair] { pair->RestartLogs(); }));
  }
  for (auto _ : state) runs.RunRound();

  const char* sizes[] = {"10,000", "1,000,000"};
  for (std::size_t i = 0; i < 2; ++i) {
    // Each size is set against its own bare runs, so the ratio shows the controller's share. With
    // 100 us of bare work, a validation of 115 us gives 1.15, within the 1.2 passed as the bound.
    ReportFigure(
        state, "validation " + Kind + ", " + sizes[i] + " items: over its bare SELECTs and appends",
        MedianRatio(runs.Times(validations[i]), runs.Times(bares[i])), 1.2, "x");
  }
  // The items grow a hundredfold between the sizes. Lookups through an index grow far less than
  // that, whereas a scan of the whole table would push this ratio well past 2.
  ReportFigure(state, "validation " + Kind + ": 1,000,000 over 10,000 items",
               MedianRatio(runs.Times(validations[1]), runs.Times(validations[0])), 2.0, "x");
  // The times are in nanoseconds; dividing by 1000 gives the microseconds that the counter names
  // promise.
  state.counters["small_us"] = Median(runs.Times(validations[0])) / 1000.0;
  state.counters["large_us"] = Median(runs.Times(validations[1])) / 1000.0;
}

void QrCodeValidation(benchmark::State& state) {
  RunValidation(
      state, "QR code", 7, [](SalesDatabase& Sales) { return Sales.AcceptedQrCode(); },
      [](soci::session& Session, const std::string& Code) { BareQrQuery(Session, Code); });
}
BENCHMARK(QrCodeValidation)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// An accepted card runs all three statements: its own number, its card, its comanda.
void ComandaValidation(benchmark::State& state) {
  RunValidation(
      state, "comanda", 6, [](SalesDatabase& Sales) { return Sales.AcceptedCard(); },
      [](soci::session& Session, const std::string& Card) {
        // An accepted card must match no open comanda by its own number, nor through the comanda
        // it is listed with. A hit in either lookup means the data no longer fits the accepted
        // path, so the run stops.
        if (!BareComandaQuery(Session, Card).empty()) throw std::logic_error("comanda open");
        const std::string comanda = BareCardQuery(Session, Card);
        if (!BareComandaQuery(Session, comanda).empty()) throw std::logic_error("comanda open");
      });
}
BENCHMARK(ComandaValidation)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
