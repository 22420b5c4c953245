/*
 * Holds the SQL for INNERCFG and CATRACA and the conversions from a result row to a TConfigRow and
 * from there to named parameters. Both conversions walk ConfigColumns, so its names must agree
 * with the selected columns and with the parameters of the insert and the update. A column added
 * to one place has to be added to the others.
 */
#include "app/configuration/ConfigStatements.h"

#include <string>

// A macro, because the compiler joins adjacent string literals but not constants. The insert lists
// its VALUES in this same order.
#define VEK_INNERCFG_COLUMNS                                                         \
  "CDFILIAL, CDINNER, IDEQUIPAMENTO, IDTPLEITOR, QTDIGCARTAO, IDLEITOR1, "           \
  "IDACIONAMENTO1, TMPACIONAMENTO1, IDLEITOR2, IDACIONAMENTO2, TMPACIONAMENTO2, "    \
  "IDDOISLEITORES, IDTECLADO, IDTPCONEXAO"

const char* const adqCarregaConfig =
    "SELECT " VEK_INNERCFG_COLUMNS " FROM INNERCFG WHERE CDFILIAL = :P_CDFILIAL";

const char* const adqInnerCfg = "SELECT " VEK_INNERCFG_COLUMNS
                                " FROM INNERCFG WHERE CDFILIAL = :P_CDFILIAL"
                                " AND CDINNER = :P_CDINNER";

const char* const acmInsInner =
    "INSERT INTO INNERCFG (" VEK_INNERCFG_COLUMNS ") VALUES (:CDFILIAL, :CDINNER, "
    ":IDEQUIPAMENTO, :IDTPLEITOR, :QTDIGCARTAO, :IDLEITOR1, :IDACIONAMENTO1, "
    ":TMPACIONAMENTO1, :IDLEITOR2, :IDACIONAMENTO2, :TMPACIONAMENTO2, :IDDOISLEITORES, "
    ":IDTECLADO, :IDTPCONEXAO)";

// The two key columns stand only in the WHERE clause, so an update never moves a row to another
// branch or device number.
const char* const acmUpdInner =
    "UPDATE INNERCFG SET IDEQUIPAMENTO = :IDEQUIPAMENTO, IDTPLEITOR = :IDTPLEITOR, "
    "QTDIGCARTAO = :QTDIGCARTAO, IDLEITOR1 = :IDLEITOR1, IDACIONAMENTO1 = :IDACIONAMENTO1, "
    "TMPACIONAMENTO1 = :TMPACIONAMENTO1, IDLEITOR2 = :IDLEITOR2, "
    "IDACIONAMENTO2 = :IDACIONAMENTO2, TMPACIONAMENTO2 = :TMPACIONAMENTO2, "
    "IDDOISLEITORES = :IDDOISLEITORES, IDTECLADO = :IDTECLADO, IDTPCONEXAO = :IDTPCONEXAO "
    "WHERE CDFILIAL = :CDFILIAL AND CDINNER = :CDINNER";

const char* const acmDelInner =
    "DELETE FROM INNERCFG WHERE CDFILIAL = :CDFILIAL AND CDINNER = :CDINNER";

const char* const adqCatraca =
    "SELECT * FROM CATRACA WHERE CDFILIAL = :P_CDFILIAL AND CDCAIXA = :P_CDCAIXA";

TConfigRow ReadConfigRow(const DatabaseRow& Row) {
  TConfigRow config;
  for (std::size_t column = 0; column < ConfigColumnCount; ++column) {
    // Found by name, so the column order of the result does not matter. The position in
    // ConfigColumns equals the ConfigColumn value, which lets config[CDINNER] find the text of
    // "CDINNER".
    config.Fields[column] = Row.Field(std::string(ConfigColumns[column].Name)).AsText();
  }
  return config;
}

QueryParameters ConfigRowParameters(const TConfigRow& Row) {
  QueryParameters parameters;
  for (std::size_t column = 0; column < ConfigColumnCount; ++column) {
    parameters.push_back({std::string(ConfigColumns[column].Name), Row.Fields[column]});
  }
  return parameters;
}
