// Turns the connection string that the connection is given into what SOCI connects with.
// A SOCI URL ("sqlite3://db=...", "postgresql://...", "odbc://...") is used as it stands.
// Anything else is an OLE DB string for the provider SQLOLEDB (the provider the connection
// is set up with); it becomes an ODBC connection to SQL Server with the driver given.
#pragma once

#include <string>

struct SociConnectTarget {
  std::string Backend;        // "sqlite3", "postgresql", "odbc", ...
  std::string ConnectString;  // what the backend is opened with
  bool Utf8 = true;           // whether the backend's texts are UTF-8 (else Windows-1252)
};

// "SQL Server" on Windows, "FreeTDS" elsewhere.
std::string DefaultOdbcDriver();

// Throws DatabaseError for an empty text, a provider other than SQL Server's OLE DB
// providers, and a malformed OLE DB string.
SociConnectTarget TranslateConnectionString(const std::string& Text,
                                            const std::string& OdbcDriver);

// A backend's message about a failed connect may quote pieces of what it was given: libpq
// names an option it does not know, which can be the half of a password after a blank.
// Every quoted piece of the message found in the text after a password key is masked.
std::string HideConnectionSecrets(const std::string& Message, const std::string& ConnectString);
