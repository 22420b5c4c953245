/*
 * Loads the icon from a PNG in the Qt resources.
 */
#include "app/resources/ApplicationIcon.h"

QIcon ApplicationIcon() { return QIcon(QStringLiteral(":/vekinner/vekinner.png")); }
