// The program's composition of its main window: the front the secondary windows reach it through
// (IMainWindowFront over g_mainFrame) and the features it opens and starts (IMainWindowFeatures
// over the windows of client/windows/). UI thread only.
#pragma once

// Installs both; the client does it at its start, and so does every test that runs the whole
// main window. Installing again changes nothing.
void InstallMainWindowParts();
