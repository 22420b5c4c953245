// What the configuration grid paints over a coded column: the item text that the stored
// index stands for, as the window's lists show it.
#pragma once

#include <string>
#include <string_view>

// The item text (Windows-1252) for Value in the column FieldName (whole, case-sensitive),
// or the empty text when the column is not coded or Value is no index of its table
// ("-1", "4" for IDLEITOR2, " 3", "").
std::string ColumnItemText(std::string_view FieldName, const std::string& Value);
