// Program start of the desktop program.
#pragma once

class QApplication;
class QCoreApplication;

// Qt's own Hungarian translations (file, print and calendar dialogs, standard buttons); false when they
// are not installed. Loading them again does nothing.
bool LoadToolkitTranslations(QCoreApplication& app);

// The toolkit speaks Hungarian and uses the program's font; the user's regional settings are read.
void SetUpToolkit(QApplication& app);

// Installs the Qt dialog back end, creates the windows in their order (the main window first), shows the
// main window and runs the event loop until it closes.
int RunProgram(QApplication& app);
