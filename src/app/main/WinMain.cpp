/*
 * Passes the instance and show mode to RunProgram and returns its result as the exit code.
 */
#include <windows.h>

#include "app/program/Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showMode) {
    return RunProgram(instance, showMode);
}
