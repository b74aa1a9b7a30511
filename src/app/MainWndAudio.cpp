/*
 * Holds the current sound-light record in a member: WriteAudioLightInfo replaces it whole and
 * ReadAudioLightInfo returns a copy. Neither takes a lock, so calls from different threads must
 * not overlap. The remaining methods have empty bodies.
 */
#include "app/MainWnd.h"

using namespace DuiLib;

void CMainWnd::LaunchAudioRecord() {}
void CMainWnd::RestartAudioRecord() {}
void CMainWnd::ConnectAudioRecord() {}
void CMainWnd::StopAudioRecord() {}
void CMainWnd::SendAudioStyle(AudioLightInfo) {}
void CMainWnd::OnAudioFrame() {}
void CMainWnd::OnAudioBandData() {}
AudioLightInfo CMainWnd::ReadAudioLightInfo() { return m_AudioLightInfo; }
void CMainWnd::WriteAudioLightInfo(AudioLightInfo info) { m_AudioLightInfo = info; }
void CMainWnd::SaveAudioFile() {}
void CMainWnd::WriteAudioFileDevice(const CDuiString&, const Json::Value&) {}
void CMainWnd::SetAudioFilePath(const CDuiString&) {}
void CMainWnd::ResetAudioFile() {}
void CMainWnd::ShowMusicSettings() {}
void CMainWnd::LoadAudioFile() {}
void CMainWnd::OnCopyData(const COPYDATASTRUCT*) {}
