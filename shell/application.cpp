#include "shell/application.h"

#include <QApplication>
#include <QScreen>

#include <csignal>

#include "shell/main_window.h"

int RunApplication(int argc, char** argv) {
    // A write past the file-size limit (the index, an export) fails with its reason, which is
    // said, in place of the signal that would end the window without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    QApplication::setApplicationVersion(QStringLiteral(KESTRUNE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kestrune"));
    MainWindow window;
    const QRect available = window.screen()->availableGeometry();
    window.move(available.center() - window.rect().center());
    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 2) window.openImage(arguments[1]);
    window.exec();
    return 0;
}
