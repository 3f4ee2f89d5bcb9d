#pragma once
// What the driver's two dialogs (frmProjectParameters, frmLogin) share:
// placing controls given in twips, the outer size of a fixed dialog, the
// colours of enabled and disabled fields, their F1 and Shift+F1 keys, the
// failure box, and the ODBC connection they connect.
//
// Failures: newConnection raises the creation's com::Error (the object
// library not registered); the others do not raise.
// Concurrency: the user-interface thread.

#include <com/DispatchObject.h>

#include <QRect>
#include <QString>

#include <functional>
#include <source_location>

class QDialog;
class QKeyEvent;
class QWidget;

namespace kxlib {
struct IODBCConnection;
}

namespace kxsq70::DialogSupport {

// The user's guide topic of both dialogs.
inline constexpr int32_t kTopicMain = 1;

// The project name of the error contexts, "kxsq70".
QString project();

// Runs an event handler of a form: an error context (alerts and logging on)
// open for its whole body, and an error of the body logged as a problem
// with the context line <form>.<handler>.<the caller's line>.
void handle(const QString& formName, const QString& handlerName, const std::function<void()>& body,
            std::source_location where = std::source_location::current());

// Gives the widget its name and its place, given in twips of the client area.
void place(QWidget* widget, const QString& name, const QRect& twips);

// Fixes the dialog's size from its outer size in twips (the fixed dialog
// frame and caption taken off) and centres it on the screen.
void fixOuterSize(QDialog* dialog, int widthTwips, int heightTwips);

// Enables or disables a field and gives it the system colour of window
// backgrounds (enabled) or of button faces (disabled).
void enableField(QWidget* field, bool enabled);

// F1 without shift keys opens the driver's user guide at its main topic,
// Shift+F1 the driver's problem log when it holds an entry. True when the
// key was one of them. Runs as the form's handler Form_KeyDown.
bool formKeyDown(QKeyEvent* event, const QString& formName);

// A message box with the failure's description (its program context left
// out) and an OK button.
void showFailure(const QString& description, const QString& title);

// A new ODBC connection of the object library, created by its class id.
com::ComPtr<kxlib::IODBCConnection> newConnection();

}  // namespace kxsq70::DialogSupport
