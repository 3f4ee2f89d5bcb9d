#pragma once
// frmSearch_Export ("Export References"): writes the references of a
// search's working set (all, or the selected ones) to a delimited text
// file: an optional line of field names (Site, Property, Value, NewValue,
// Status), then one line per reference, every line ended by CR LF, each
// field enclosed in the text qualifier when it holds the qualifier, the
// delimiter or a CR LF pair (qualifiers inside doubled). The file is text
// in the user's encoding without a byte-order mark; what the encoding
// cannot hold becomes "?". The folder of the last export is remembered per
// user (the value "ExportFolder" under the settings key + "\Search"); a
// path is a native path ("/" separates folders).
//
// The export runs inside the Start click and lets the message loop run at
// every 250th reference, where Pause holds it and Stop ends it (the file
// keeps the lines written). A Start given while a stopped walk has not yet
// reached its check point waits for that walk's end and then begins; the
// close box during a walk stops it and closes the dialog then.
//
// Failure: Start logs what stops it (the file cannot be written, a path
// without a folder) with the file closed; handler errors are logged;
// Interact promotes its own.
// Concurrency: user-interface thread only. One dialog per call.

#include "SearchTaskDialog.h"
#include <search/Search.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kxlib {

class CommandButton;

class KXLIB_API frmSearch_Export : public SearchTaskDialog {
    Q_OBJECT
public:
    frmSearch_Export();
    ~frmSearch_Export() override;

    void Interact(_Search* search);

    // The registry key of the remembered folder.
    static QString KeyName();

    QLineEdit* pathBox() const { return m_path; }
    QRadioButton* rangeOption(int i) const { return m_range[i]; }
    QComboBox* delimiterBox() const { return m_delimiter; }
    QComboBox* qualifierBox() const { return m_qualifier; }
    QCheckBox* fieldNamesBox() const { return m_fieldNames; }
    bool running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdStart_Click() override;
    void runExport();
    void cmdPause_Click() override;
    void cmdStop_Click() override;
    void cmdSelectFile_Click();
    QString personalFolder() const;
    QString line(const QStringList& fields) const;

    com::ComPtr<_Search> m_search;
    QLineEdit* m_path;
    CommandButton* m_selectFile;
    QGroupBox* m_rangeFrame;
    QRadioButton* m_range[2];
    QComboBox* m_delimiter;
    QComboBox* m_qualifier;
    QCheckBox* m_fieldNames;
    QChar m_delimiterChar;
    QChar m_qualifierChar;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_running = false;
    bool m_startAgain = false;
    bool m_closeAfterWalk = false;
};

}  // namespace kxlib
