// What the main form's creation handler takes from the program (ProgramMain wires the
// real parts; the tests give the simulator, a fake clock and a throwaway database).
#pragma once

#include "controller/Controller.h"

#include <functional>
#include <memory>
#include <string>

struct TFormCreateServices {
  // For the branch and cash-register codes: the program's first argument (empty when
  // there is none) and the folder of Mendaro.cds.
  std::string FirstArgument;
  std::string ProgramFolder;
  // Reads, decrypts and registers the connection string (GetStrConexVek).
  std::function<void()> GetStrConexVek;
  // The one controller, over the device library, the clock, the log folder and adcCatraca.
  std::function<std::unique_ptr<TController>()> CreateController;
};
