// The statements of the configuration window and of the building of the devices. Every
// value goes in as a named text parameter.
#pragma once

#include "app/configuration/ConfigList.h"
#include "platform/database/DatabaseConnection.h"

#include <vector>

// The INNERCFG rows of branch P_CDFILIAL, in the database's order.
extern const char* const adqCarregaConfig;
// The INNERCFG row of branch P_CDFILIAL and device P_CDINNER: the save's existence test.
extern const char* const adqInnerCfg;
// The fourteen columns, each from the parameter of its name.
extern const char* const acmInsInner;
// The twelve other columns of the row of CDFILIAL and CDINNER.
extern const char* const acmUpdInner;
extern const char* const acmDelInner;
// The turnstile rows of branch P_CDFILIAL and cash register P_CDCAIXA, in the database's order.
extern const char* const adqCatraca;

// A configuration row of a result, read by column name; NULL reads as the empty text.
TConfigRow ReadConfigRow(const DatabaseRow& Row);
// The fourteen parameters of acmInsInner and acmUpdInner, named after their columns.
QueryParameters ConfigRowParameters(const TConfigRow& Row);
