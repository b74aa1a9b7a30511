/*
 * Has an empty body, so calling it sends nothing.
 */
#include "app/MainWnd.h"

void CMainWnd::SendDeviceListToWorkTool() {}
