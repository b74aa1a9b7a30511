#pragma once
// The record lives with the music-group window that edits it; the shell's code includes it here.
#include "pages/common/AudioLightInfo.h"
