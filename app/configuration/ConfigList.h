// cdsCarregaConfig: the in-memory copy of the branch's INNERCFG rows, in the order the
// database gave them, with one current row (the row the grid shows selected, the row
// "Excluir" deletes and the row the building of the devices reads).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The fourteen columns of INNERCFG, in the list's order.
enum ConfigColumn : std::size_t {
  CDFILIAL,
  CDINNER,
  IDEQUIPAMENTO,
  IDTPLEITOR,
  QTDIGCARTAO,
  IDLEITOR1,
  IDACIONAMENTO1,
  TMPACIONAMENTO1,
  IDLEITOR2,
  IDACIONAMENTO2,
  TMPACIONAMENTO2,
  IDDOISLEITORES,
  IDTECLADO,
  IDTPCONEXAO,
};

inline constexpr std::size_t ConfigColumnCount = 14;

struct TConfigColumnInfo {
  std::string_view Name;
  int32_t Width;  // characters, as the table declares it
};

inline constexpr std::array<TConfigColumnInfo, ConfigColumnCount> ConfigColumns{{
    {"CDFILIAL", 4},
    {"CDINNER", 3},
    {"IDEQUIPAMENTO", 1},
    {"IDTPLEITOR", 1},
    {"QTDIGCARTAO", 2},
    {"IDLEITOR1", 1},
    {"IDACIONAMENTO1", 1},
    {"TMPACIONAMENTO1", 3},
    {"IDLEITOR2", 1},
    {"IDACIONAMENTO2", 1},
    {"TMPACIONAMENTO2", 3},
    {"IDDOISLEITORES", 1},
    {"IDTECLADO", 1},
    {"IDTPCONEXAO", 1},
}};

// One INNERCFG row: every column as text (Windows-1252), a NULL column as the empty text.
struct TConfigRow {
  std::array<std::string, ConfigColumnCount> Fields;

  const std::string& operator[](ConfigColumn Column) const { return Fields[Column]; }
  std::string& operator[](ConfigColumn Column) { return Fields[Column]; }
  bool operator==(const TConfigRow&) const = default;
};

class TConfigList {
 public:
  // A list never loaded is closed, which counts as empty.
  bool Active() const { return active_; }
  bool IsEmpty() const { return rows_.empty(); }
  std::size_t RowCount() const { return rows_.size(); }
  const TConfigRow& Row(std::size_t Index) const { return rows_.at(Index); }
  const std::vector<TConfigRow>& Rows() const { return rows_; }

  // The whole content replaced; the current row becomes the first one.
  void Replace(std::vector<TConfigRow> Rows);

  // -1 when the list is empty.
  int32_t CurrentIndex() const { return current_; }
  // Moves the current row; an index outside the list changes nothing.
  void SetCurrentIndex(int32_t Index);
  // A column of the current row; the empty text when there is none.
  std::string FieldText(ConfigColumn Column) const;
  // The first row whose CDINNER is exactly Number (whole text, case-sensitive) becomes
  // the current row; false, with the current row left, when there is none.
  bool Locate(const std::string& Number);

  // The grid follows the list through these: after the content was replaced, and after
  // the current row moved.
  void Observe(std::function<void()> Replaced, std::function<void()> CurrentRowMoved);

 private:
  std::vector<TConfigRow> rows_;
  int32_t current_ = -1;
  bool active_ = false;
  std::function<void()> replaced_;
  std::function<void()> currentRowMoved_;
};
