// Binds the device library's 68 exports of a shared library to the InnerDll interface.
#pragma once

#include "device/InnerDll.h"

#include <memory>
#include <string>

// Loads the library at Path and binds every export by name. Throws std::runtime_error
// naming the library (with the system's reason) when it cannot be loaded, or naming the
// first export it lacks. The library is unloaded when the returned object is destroyed.
std::unique_ptr<InnerDll> LoadInnerDll(const std::string& Path);
