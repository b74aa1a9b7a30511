/*
 * Defines the title and the message numbers, which stay 0 until the two register functions run.
 * The numbers come from the system by name, so processes that register the same string share a
 * number.
 */
#include "app/program/ProgramMessages.h"

const wchar_t* const kProgramTitle = L"TARVIK Zerove Keyboard Voraz";

UINT WM_ACTIVATE_INSTANCE = 0;
UINT WM_UPDATE_PROGRESS = 0;
UINT WM_LIGHT_CONTROL_STATE = 0;
UINT WM_LIGHT_CONTROL_REQUEST = 0;
UINT WM_WORKTOOL_QUERY = 0;
UINT WM_AUDIORECORD_CONTROL = 0;

bool RegisterActivationMessage() {
    WM_ACTIVATE_INSTANCE = RegisterWindowMessageW(kProgramTitle);
    // RegisterWindowMessageW returns 0 on failure, which this range check turns into false before
    // the number is broadcast.
    return WM_ACTIVATE_INSTANCE >= 0xC000 && WM_ACTIVATE_INSTANCE <= 0xFFFF;
}

void RegisterGuidMessages() {
    WM_UPDATE_PROGRESS = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    WM_LIGHT_CONTROL_STATE = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    WM_LIGHT_CONTROL_REQUEST = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
    WM_WORKTOOL_QUERY = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    // The last name differs from the others in more than its final digit (EBE19).
    WM_AUDIORECORD_CONTROL = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");
}
