// The code tables of the configuration: the item index that the configuration window
// offers and stores for a setting, its item text (Windows-1252) and the code that the
// device object and the device library take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct TCodeRow {
  int32_t Index;
  std::string_view Text;
  int32_t Code;
  bool Inverted = false;  // reader 1 only: the entry and exit roles are swapped
};

// List cboTipoLeitor, column IDTPLEITOR: the device's ReaderType. Items 4 and 5 both give 7,
// the QR-code reader type.
inline constexpr std::array<TCodeRow, 6> ReaderTypeCodes{{
    {0, "C\xF3" "digo Barras", 0},
    {1, "Prox. Abatrack/Smart Card", 2},
    {2, "Prox. Wiegand/Smart Card", 3},
    {3, "Wiegand FC sem separador", 6},
    {4, "Wiegand FC com separador", 7},
    {5, "Barras, Prox, QR Code com letras", 7},
}};

// Lists cboLeitor1 and cboLeitor2, columns IDLEITOR1 and IDLEITOR2: the device's Reader1
// with Inverted, and Reader2. An inverted entry gives the exit code and the other way round.
inline constexpr std::array<TCodeRow, 6> ReaderCodes{{
    {0, "Desabilitado", 0, false},
    {1, "Somente Entrada", 1, false},
    {2, "Somente Sa\xED" "da", 2, false},
    {3, "Entrada e Sa\xED" "da", 3, false},
    {4, "Entrada Invertido", 2, true},
    {5, "Sa\xED" "da Invertido", 1, true},
}};

// Reader 2 offers only the first rows of ReaderCodes, never an inverted one.
inline constexpr std::size_t Reader2ItemCount = 4;

// Lists cboAciona1 and cboAciona2, columns IDACIONAMENTO1 and IDACIONAMENTO2: the device's
// Actuation1 and Actuation2, the output functions.
inline constexpr std::array<TCodeRow, 7> ActuationCodes{{
    {0, "Libera para entrada", 2},
    {1, "Libera para sa\xED" "da", 3},
    {2, "Libera para entrada e sa\xED" "da", 1},
    {3, "Giro de sa\xED" "da liberado", 6},
    {4, "Giro de entrada liberado", 7},
    {5, "Giro liberado em ambos os sentidos", 8},
    {6, "Liberado ambos, bilhetes gerados pelo sentido de giro", 9},
}};

// List cboEquipamento, column IDEQUIPAMENTO: the device's Equipment; the code is the index.
inline constexpr std::array<TCodeRow, 9> EquipmentCodes{{
    {0, "Coletor", 0},
    {1, "Catraca Entrada/Sa\xED" "da", 1},
    {2, "Catraca Entrada", 2},
    {3, "Catraca Sa\xED" "da", 3},
    {4, "Catraca Sa\xED" "da Liberada", 4},
    {5, "Catraca Entrada Liberada", 5},
    {6, "Catraca Liberada 2 Sentidos", 6},
    {7, "Catraca Liberada 2 Sentidos(Sentido Giro)", 7},
    {8, "Catraca com Urna", 8},
}};

// List cboTipoConexao: the device's ConnectionType. The window stores the code itself.
inline constexpr std::array<TCodeRow, 2> ConnectionTypeCodes{{
    {0, "TCP/IP", 1},
    {1, "TCP/IP porta fixa", 2},
}};

// The row of Table listed for Index, or nothing for an index the table does not list
// (such as -1, no item selected), in which case the caller keeps its current codes.
std::optional<TCodeRow> LookupCode(std::span<const TCodeRow> Table, int32_t Index);
