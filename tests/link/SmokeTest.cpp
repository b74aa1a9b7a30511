#include <gtest/gtest.h>

#include "link/files/DebugLog.h"

TEST(Smoke, DebugLogAcceptsNull) { DebugLog(static_cast<const wchar_t*>(nullptr)); }
