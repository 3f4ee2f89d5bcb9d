#pragma once
// What the driver's two dialogs (frmProjectParameters, frmLogin) share:
// placing controls given in twips, the outer size of a fixed dialog, the
// colours of enabled and disabled fields, their F1 and Shift+F1 keys, the
// failure box, and the ODBC connection strings they connect with.
//
// Connection strings: a value that holds ";", "{" or "}", or begins or ends
// with a blank, is written in braces with every "}" doubled, so that no
// server name, login or password can end its item early or add an item of
// its own; any other value is written as it is.
//
// Failures: newConnection raises the creation's com::Error (the object
// library not registered); the others do not raise.
// Concurrency: the user-interface thread.

#include <com/DispatchObject.h>

#include <QRect>
#include <QString>

#include <optional>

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

// One value of a connection string, in braces where it needs them (above).
QString connectionValue(const QString& value);

// "DRIVER=SQL Server;SERVER=<server>;UID=<login>;PWD=<password>", then
// ";Trusted_Connection=Yes" or "No" when `trusted` holds a value.
QString connectionString(const QString& server, const QString& login, const QString& password,
                         std::optional<bool> trusted);

}  // namespace kxsq70::DialogSupport
