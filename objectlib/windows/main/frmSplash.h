#pragma once
// frmSplash: the start-up dialog. Above, the product's animated banner;
// below it a frame "Did you know?" with one tip of the tip file, Next Tip
// and Previous Tip, a box to stop showing the dialog at start, and Start
// and Cancel. Each start shows the tip after the one shown last time
// (Options.StartupTipIndex).
//
// Interact builds the dialog (750 x 425 pixels, at most 0.95 of the
// screen's width and 0.85 of its height, centred; sizes are the window's
// inside), shows it modally through the modal broker without an owner,
// then stores the shown index in Options.StartupTipIndex and saves the
// options (Cancel too, so the check box's ShowStartupDialog is kept) and
// returns True when the user pressed Start.
//
// The tip file is the library's file name with ".tip" beside the library
// (kxlib40.tip beside libkxlib40.so): lines ended by CR LF (a lone LF
// too), leading and trailing spaces dropped, empty lines skipped; each
// other line is one tip of RTF text, shown in Times New Roman 10 pt with
// colour 2 red. A missing, empty or unreadable file gives one tip that
// says so, naming the path.
//
// Failure: Interact raises what the options or the product information
// raise, with its context line. Handlers log their errors (context
// kxlib.frmSplash.<handler>). Concurrency: user-interface thread only; one
// dialog per call.

#include <Kxlib.h>

#include <com/Dispatch.h>

#include <QDialog>
#include <QStringList>

class QCheckBox;

namespace ui {
class RichTextBox;
}

namespace kxlib {

class CommandButton;
class Frame;
struct _Options;
class RaceCar;

class KXLIB_API frmSplash : public QDialog {
    Q_OBJECT
public:
    frmSplash();
    ~frmSplash() override;

    bool Interact();

    // The tip file beside the library; a test may name another (empty: the
    // library's own).
    static QString TipFilePath();
    static void SetTipFilePath(const QString& path);
    // The RTF document that shows one tip.
    static QString TipRTF(const QString& tip);

    const QStringList& tips() const { return m_tips; }
    int32_t shownIndex() const { return m_shown; }
    ui::RichTextBox* primer() const { return m_primer; }

    void chkDontShow_Click();
    void cmdStart_Click();
    void cmdCancel_Click();
    void cmdNextTip_Click();
    void cmdPreviousTip_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DisplayTip(int32_t index);
    void LoadTips();
    void LayOut();
    void handle(const QString& name, const std::function<void()>& body);

    RaceCar* m_raceCar;
    Frame* m_frame;
    ui::RichTextBox* m_primer;
    QCheckBox* m_dontShow;
    CommandButton* m_start;
    CommandButton* m_cancel;
    CommandButton* m_next;
    CommandButton* m_previous;
    com::ComPtr<_Options> m_options;
    QStringList m_tips;
    int32_t m_shown = 0;
    bool m_result = false;
};

}  // namespace kxlib
