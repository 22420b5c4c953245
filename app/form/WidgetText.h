// The widgets speak Unicode, the rest of the program Windows-1252: every text crosses
// here on its way into or out of a widget.
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString ToWidgetText(std::string_view Windows1252);
std::string FromWidgetText(const QString& Text);
