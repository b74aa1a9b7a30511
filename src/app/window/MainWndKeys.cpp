#include "app/window/MainWnd.h"

using namespace DuiLib;

// The key-assignment and macro commands of the active keyboard or mouse page.
void CMainWnd::SetKeyEditState(bool, bool) {}
void CMainWnd::ApplyKeySetting() {}
void CMainWnd::RestoreDefaultKey() {}
void CMainWnd::CancelKeyEdit() {}
void CMainWnd::SaveKeySettings() {}
void CMainWnd::OnKeyFunctionSelect() {}
void CMainWnd::OnMacroPlayModeSelect() {}
void CMainWnd::SelectComboKey(int) {}
void CMainWnd::ToggleFnLayer() {}
void CMainWnd::StartMacroRecord() {}
void CMainWnd::BeginMacroRecord(int, int) {}
void CMainWnd::StopMacroRecord() {}
void CMainWnd::AddMacro() {}
void CMainWnd::DeleteMacro() {}
void CMainWnd::RenameMacro() {}
void CMainWnd::SaveMacro() {}
void CMainWnd::CancelMacroEdit() {}
void CMainWnd::OnMacroSelect() {}
void CMainWnd::MoveMacroActionUp() {}
void CMainWnd::MoveMacroActionDown() {}
void CMainWnd::MoveMacroActionTop() {}
void CMainWnd::MoveMacroActionBottom() {}
void CMainWnd::DeleteMacroAction() {}
void CMainWnd::DeleteAllMacroActions() {}
void CMainWnd::InsertMacroMoveHorizontal(bool) {}
void CMainWnd::InsertMacroMoveVertical(bool) {}
void CMainWnd::BeginMacroRecordFromMenu(int, int, bool) {}
void CMainWnd::InsertMacroMouseEvent(LPCTSTR, bool) {}
void CMainWnd::RefreshMacroList() {}
