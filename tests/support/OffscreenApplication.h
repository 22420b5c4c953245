// One QApplication for a test program, on the offscreen platform, with a private runtime
// folder of its own (Qt warns without one, and the program's lock and socket live there).
#pragma once

#include <QApplication>
#include <QByteArray>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "vekinner-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::random_device random;
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() /
        ("vekinner-runtime-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    return new QApplication(argc, argv);
  }();
  return *application;
}
