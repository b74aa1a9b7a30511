#pragma once

// Starts GDI+ once for the process before a widget draws with it; the UI library starts it
// only when it first decodes an image.
void EnsureGdiplusStarted();
