// Reads one SOCI row into the fields of a DatabaseRow: every value as text (NULL as no
// text), date-time columns also as TDateTime.
#pragma once

#include "platform/database/DatabaseConnection.h"

#include <functional>
#include <string>

namespace soci {
class row;
}

// Decode turns a backend text into the program's Windows-1252.
DatabaseRow ReadSociRow(const soci::row& Row,
                        const std::function<std::string(const std::string&)>& Decode);
