// The files that the program finds in its folder, as the demo and the end-to-end tests
// prepare them: the point-of-sale database, registry.reg with the encrypted connection
// string, and VekInner.ini.
#pragma once

#include "platform/settings/VekInnerSettings.h"

#include <string>

// A SQLite database at DatabasePath with the schema file's tables and the rows of the
// data script (UTF-8 text, as the demo's files are), in which @TODAY@ and @YESTERDAY@ stand for those days at midnight
// ('YYYY-MM-DD 00:00:00', the local date). An existing file is replaced.
void CreateSalesDatabase(const std::string& DatabasePath, const std::string& SchemaPath,
                         const std::string& DataScript);

// The SOCI URL of a SQLite database file.
std::string SqliteUrl(const std::string& DatabasePath);

// The text of a REGEDIT4 file whose point-of-sale key holds "StringConex" = the
// connection string encrypted with the key setting.
std::string RegistryFileText(const std::string& ConnectionString, const CipherKeySetting& Key);

// Reads a whole file; throws std::runtime_error naming it when it cannot.
std::string ReadWholeFile(const std::string& Path);
// Writes a whole file; throws std::runtime_error naming it when it cannot.
void WriteWholeFile(const std::string& Path, const std::string& Bytes);
