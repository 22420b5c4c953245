// Turns the connection string that the connection is given into what SOCI connects with.
// A SOCI URL ("sqlite3://db=...", "postgresql://...", "odbc://...") is used as it stands.
// Anything else is an OLE DB string for the provider SQLOLEDB (the provider the connection
// is set up with); it becomes an ODBC connection to SQL Server with the driver given.
#pragma once

#include <string>

// How a backend reads the text it is opened with.
enum class ConnectStringEncoding {
  Utf8,
  Windows1252,
  // FreeTDS reads the string of an ANSI connect as ISO-8859-1, whatever ClientCharset says
  // (that setting is for the data that follows): a login field in UTF-8 reaches the server
  // with every byte of its letters taken as a letter of its own.
  Latin1,
};

struct SociConnectTarget {
  std::string Backend;        // "sqlite3", "postgresql", "odbc", ...
  std::string ConnectString;  // what the backend is opened with, in Windows-1252
  ConnectStringEncoding Encoding = ConnectStringEncoding::Utf8;
  bool Utf8 = true;           // whether the backend's data texts are UTF-8 (else Windows-1252)
};

// ConnectString in the encoding the backend reads it in. Throws DatabaseError for a letter
// that encoding cannot hold, rather than send other letters than the stored ones.
std::string EncodedConnectString(const SociConnectTarget& Target);

// "SQL Server" on Windows, "FreeTDS" elsewhere.
std::string DefaultOdbcDriver();

// The keys of SQLOLEDB and their synonyms are read in any case; a Data Source without a port
// or an instance is the default instance on port 1433, as SQLOLEDB takes it.
// Throws DatabaseError for an empty text, a provider other than SQL Server's OLE DB
// providers, and a malformed OLE DB string.
SociConnectTarget TranslateConnectionString(const std::string& Text,
                                            const std::string& OdbcDriver);

// A backend's message about a failed connect may quote pieces of what it was given: libpq
// names an option it does not know, which can be the half of a password after a blank.
// Every quoted piece of the message found in the text after a password key is masked.
std::string HideConnectionSecrets(const std::string& Message, const std::string& ConnectString);
