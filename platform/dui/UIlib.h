#pragma once
// Every public header of the UI library.
#include "dui/UIString.h"
#include "dui/UIDefine.h"
#include "dui/UIAttribute.h"
#include "dui/UIDPI.h"
#include "dui/UIRender.h"
#include "dui/UIManager.h"
#include "dui/UIControl.h"
#include "dui/UIContainer.h"
#include "dui/UIScrollBar.h"
#include "dui/UIVerticalLayout.h"
#include "dui/UIHorizontalLayout.h"
#include "dui/UITabLayout.h"
#include "dui/UITileLayout.h"
#include "dui/UIChildLayout.h"
#include "dui/UIControlFactory.h"
#include "dui/UIBuiltins.h"
#include "dui/UIDlgBuilder.h"
#include "dui/UIResourceManager.h"

// Controls.

// Windows.
#include "dui/UIBase.h"
#include "dui/UINotifyPump.h"
#include "dui/WinImplBase.h"
#include "dui/UIMenuElement.h"
#include "dui/UIMenu.h"
#include "dui/UITrayIcon.h"
