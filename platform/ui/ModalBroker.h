#pragma once
// The modal broker: the one place through which every modal question of
// the product goes (message boxes, input boxes, file dialogs, modal
// windows), so that a test can answer it and nothing ever blocks a test.
//
//  - With a responder installed, the broker hands it a description of the
//    question and returns its answer; no dialog is shown.
//  - Without one, it shows the real Qt dialog and waits for the user.
//  - Without one and without a screen (no QApplication, or the Qt platform
//    "offscreen" or "minimal"), it answers by itself: a message box or input
//    box with its default button, a file dialog and a modal window with
//    Cancel, a menu with no choice (so nothing is written or chosen unasked). It reports that to the
//    unanswered handler when one is installed (test programs install one
//    that fails the running test), otherwise it logs a warning.
//  - A process with no QApplication (a console client with only a
//    QCoreApplication) cannot build a window at all: Qt aborts it on the
//    first widget. Every path that builds a window calls requireWindows()
//    before its first widget, which raises a com::Error there (E_FAIL,
//    kNoDisplayText) instead. Message boxes, input boxes and file dialogs
//    answered headless build no widget and need no check.
//
// Use from the UI thread.

#include "UiGlobal.h"
#include "Window.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QDialog;

namespace ui {

struct FileDialogRequest;

// Menu: a pop-up menu shown modally (ui::Toolkit::popup); buttons are the
// captions of its entries, ids their tool ids, and the answer's text is the
// id chosen (empty: the menu was dismissed).
enum class ModalKind { MessageBox, InputBox, OpenFile, SaveFile, Window, Folder, Menu };

struct ModalQuestion {
    ModalKind kind = ModalKind::MessageBox;
    QString title;
    QString text;              // the prompt
    QStringList buttons;       // button captions in order ("OK", "Cancel", ...); a message
                               // box's "Help" button, when it has one, comes last
    std::vector<int> results;  // the answer each button gives, in the same order; the Help
                               // button gives none (it is never an answer), so results can
                               // be one shorter than buttons
    int defaultButton = 0;     // index into buttons
    int defaultResult = 0;     // results[defaultButton]
    int style = 0;             // a message box's buttons argument (vb constants)
    QString defaultText;       // an input box's default text / a file dialog's proposed name
    QString helpFile;          // a message box's help file and context
    int helpContext = 0;
    FileDialogRequest* fileRequest = nullptr;  // a file dialog's settings
    QDialog* dialog = nullptr;                 // a modal window (execModal)
    QStringList ids;           // a menu's tool ids, one per entry of buttons
};

struct ModalAnswer {
    int result = 0;    // one of the question's results; for a modal window QDialog::Accepted/Rejected
    QString text;      // an input box's text; a file dialog's chosen path
    int filterIndex = 0;  // a file dialog's chosen filter pair (1-based); 0 keeps the request's
};

using ModalResponder = std::function<ModalAnswer(const ModalQuestion& question)>;
// Told of a question that nothing answered, with the default answer taken.
using UnansweredHandler = std::function<void(const ModalQuestion& question, const ModalAnswer& taken)>;

class KXUI_API ModalBroker {
public:
    // Installs the responder (replacing any) / removes it.
    static void setResponder(ModalResponder responder);
    static void clearResponder();
    static bool hasResponder();

    // Installs the handler told of every question answered by default
    // without a screen and returns the one it replaces; an empty handler
    // restores the warning in the log.
    static UnansweredHandler setUnansweredHandler(UnansweredHandler handler);

    // True when no dialog can be shown (see above).
    static bool headless();

    // True when the process can build windows: it has a QApplication.
    static bool canBuildWindows();

    // Shows the real dialogs even on the "offscreen" or "minimal" platform
    // (never without a QApplication): for tests that drive a real dialog,
    // for example from a timer. Off by default.
    static void setShowDialogsWithoutScreen(bool on);

    // Answers the question when it can: by the responder, or, without one
    // and headless, with the default answer (and a warning in the log).
    // Returns false when the caller must show the real dialog. Message
    // boxes, input boxes, file dialogs and execModal all go through it.
    static bool tryAnswer(const ModalQuestion& question, ModalAnswer* answer);

    // Installs a responder for the life of the object and restores the one
    // before on destruction; for tests.
    class KXUI_API Scoped {
    public:
        explicit Scoped(ModalResponder responder);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        ModalResponder m_previous;
    };
};

// The description of the error raised by requireWindows.
KXUI_API extern const QString kNoDisplayText;

// Raises com::Error(E_FAIL, kNoDisplayText) when the process cannot build
// windows (ModalBroker::canBuildWindows); returns `parent` otherwise, so
// that a window's constructor can call it in its base initialiser, before
// any widget exists: QDialog(ui::requireWindows(parent)).
KXUI_API QWidget* requireWindows(QWidget* parent = nullptr);

// Shows a modal window through the broker: the responder receives the
// dialog (question.dialog) and may fill it in; its result is set as the
// dialog's result and returned. Without a responder: QDialog::exec(), or
// QDialog::Rejected when headless.
KXUI_API int execModal(QDialog* dialog);

}  // namespace ui
