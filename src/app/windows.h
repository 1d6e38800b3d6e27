#pragma once

#include "state/context.h"

namespace app {

// Gives the registry a factory for every window of the program.
void registerWindows(Context &context);

// One per window, each beside the window it creates.
void registerForm1(Context &context);
void registerForm2(Context &context);
void registerForm3(Context &context);
void registerForm6(Context &context);
void registerForm7(Context &context);

} // namespace app
