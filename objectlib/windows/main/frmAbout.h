#pragma once
// frmAbout: the about box. The product's animated banner across the top,
// below it a frame with the welcome text (title, publisher, the version
// and age of the installed object library, where to look for a newer one,
// how to reach the publisher) beside the licence agreement, and a status
// bar with Help, the problem indicator, More Info and Close.
//
// Interact(hWndParent) sizes it to 750 x 500 pixels (at most 0.95 of the
// screen's width and 0.85 of its height; sizes are the window's inside),
// centres it, titles it ProductInfo.Title, builds both texts afresh, starts
// the banner, shows it modeless and makes hWndParent its owner; a second
// Interact while it is open does all of that again on the same window.
// More Info hands the shared property sheet to the box (the product's own
// sheet); closing the box gives the sheet back (PropertySheet.Release with
// its own handle), so the sheet window outlives it. Escape and Close close
// it; F1 opens the user's guide, Shift+F1 the problem log.
//
// The version is the "FileVersion" text of the file that serves
// kxlib.Workspace, the age the days since its last change (rounded, "0");
// the date follows the user's locale ("Long Date").
//
// Failure: Interact raises with its context line (kxlib.frmAbout.Interact);
// an error before the box is shown leaves it unshown. Handlers log their
// errors. Concurrency: user-interface thread only; one box per process.

#include <Kxlib.h>

#include <ui/UiGlobal.h>

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace ui {
class RichTextBox;
}

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class RaceCar;
class StatusBar;

class KXLIB_API frmAbout : public QWidget {
    Q_OBJECT
public:
    // The one about box, made on first use; existing() gives it only while
    // it lives.
    static frmAbout* instance();
    static frmAbout* existing();

    void Interact(ui::HWND hWndParent);
    void UpdateForm() {}

    // The welcome text for a version text and a file date, counted from `now`.
    static QString WelcomeRTF(const QString& version, const QDateTime& fileDate, const QDateTime& now);
    // The clock the age is counted by; empty restores the system's.
    static void SetClock(std::function<QDateTime()> clock);

    ui::RichTextBox* welcome() const { return m_welcome; }
    ui::RichTextBox* license() const { return m_license; }
    int32_t HelpContextID() const { return 148; }

    void cmdHelp_Click();
    void cmdOK_Click();
    void cmdProperties_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmAbout();
    void LayOut();
    void handle(const QString& name, const std::function<void()>& body);

    RaceCar* m_raceCar;
    Frame* m_frame;
    ui::RichTextBox* m_welcome;
    ui::RichTextBox* m_license;
    StatusBar* m_bar;
    CommandButton* m_help;
    ProblemIndicator* m_indicator;
    CommandButton* m_properties;
    CommandButton* m_ok;
};

}  // namespace kxlib
