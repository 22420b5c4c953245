// The choice between two values that the building of the devices and the save use.
#pragma once

template <typename Value>
Value ChooseValue(bool Condition, const Value& IfTrue, const Value& IfFalse) {
  return Condition ? IfTrue : IfFalse;
}
