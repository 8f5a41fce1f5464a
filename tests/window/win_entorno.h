#pragma once
// Every Win32 window test runs inside one application, as the program does,
// made before the first test. What reaches its error hook is kept here.

#include <string>
#include <vector>

namespace window_test {

// The texts of the exceptions handed to the application's error hook.
std::vector<std::string>& Reportados();

}  // namespace window_test
