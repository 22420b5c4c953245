// The application's icon, for the tray icons and the window.
#pragma once

#include <QIcon>

QIcon ApplicationIcon();
