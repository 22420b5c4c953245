/*
 * Converts text between Windows-1252 bytes and a QString, with UTF-8 as the step between.
 */
#include "app/form/WidgetText.h"

#include "platform/text/Windows1252.h"

QString ToWidgetText(std::string_view Windows1252) {
  return QString::fromStdString(Windows1252ToUtf8(Windows1252));
}

std::string FromWidgetText(const QString& Text) { return Utf8ToWindows1252(Text.toStdString()); }
