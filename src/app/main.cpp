// Stradex: browse the traffic-count stations of the road agency.

#include "app/provisioning.h"
#include "app/widgets/fonts.h"
#include "app/widgets/uSplash.h"
#include "app/widgets/uStradexMain.h"
#include "dbresource.h"
#include "map/widgets/mapselectionscheme.h"
#include "platform/stradexerror.h"
#include "platform/widgets/qtseams.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <memory>

int main(int argc, char** argv)
{
    Q_UNUSED(argc);
    // The program takes no arguments; only the program name reaches Qt.
    int qtArgc = 1;
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The map page's address scheme for the stations layer, known before the engine starts.
    MapSelectionScheme::registerScheme();
    QApplication app(qtArgc, argv);
    registerProgramFonts();

    // 1. The splash, on screen before any slow work begins.
    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    // 2-7. A fresh copy of the embedded station database in the data folder.
    const QString localData = DataFolder::localDataFolder();
    HeldDataFile heldDatabase;
    try {
        heldDatabase = provisionStationDatabase(stationDatabaseResource(), localData);
    } catch (const StradexError& e) {
        QMessageBox::critical(splash.get(), QStringLiteral("Stradex"), e.message());
        return 1;
    }

    // 8-10. The application object and the main window, created hidden.
    QApplication::setApplicationName(QStringLiteral("Korva Zarn Station Database 2008 "));
    QtMessageSink messages;
    DesktopAddressOpener addresses;
    QtSaveDialog saveDialog;
    std::unique_ptr<TfrmMainStradex> mainWindow;
    QString startError;
    try {
        MainWindowEnvironment env;
        env.config = Config::defaults();
        env.messages = &messages;
        env.addresses = &addresses;
        env.saveDialog = &saveDialog;
        env.databasePath = DataFolder::stationDatabaseFileFor(localData);
        mainWindow = std::make_unique<TfrmMainStradex>(env);
        messages.setParent(mainWindow.get());
    } catch (const std::exception& e) {
        startError = QString::fromLocal8Bit(e.what());
    }

    // 11. Hold the splash, then hand over to the message loop.
    QApplication::processEvents();
    QThread::msleep(3000);
    int rc = 0;
    if (mainWindow) {
        // Maximised also where no window manager does it (a bare virtual display).
        if (const QScreen* screen = mainWindow->screen())
            mainWindow->setGeometry(screen->availableGeometry());
        mainWindow->showMaximized();
        // A window is black on screen until it has drawn its first frame (for long when
        // it composes through OpenGL): the splash covers it until then, and goes once the
        // window is there to take its place.
        splash.release()->handOverTo(mainWindow.get());
        rc = QApplication::exec();
    } else {
        splash.reset();
    }
    if (!startError.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Stradex"), startError);
        rc = 1;
    }
    return rc;
}
