#include "shell/application.h"

#include <QApplication>
#include <QFileInfo>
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
    const QStringList arguments = QApplication::arguments();
    // A folder opens its pane before the window is shown, so that the window manager frames the
    // window at the size it has with the pane; an image may ask questions, over the window.
    const bool folder = arguments.size() == 2 && QFileInfo(arguments[1]).isDir();
    if (folder) window.openImage(arguments[1]);
    const QRect available = window.screen()->availableGeometry();
    window.move(available.center() - window.rect().center());
    window.show();
    if (arguments.size() == 2 && !folder) window.openImage(arguments[1]);
    window.exec();
    return 0;
}
