#pragma once
// frmProjectParameters: the modal dialog that asks for a VB project's
// parameters, the project file (the parameter text's one item FileName)
// and the program path of Options (saved at once). A QDialog whose controls
// carry the form's control names (lblFileName, txtFileName, cmdFileName,
// the program-path label of the build, txtEXEPath, cmdEXEPath, cmdOK,
// cmdCancel) in the form's tab order, placed in twips; it and its file and
// message boxes go through the modal broker. F1 opens the library's help
// at its main topic, Shift+F1 the driver problem log when it has entries.
//
// OK checks, in order, that the trimmed project file and program paths are
// given and exist, and stores the trimmed texts; a failing check shows its
// message ("Kestrix", exclamation) and keeps the dialog open. A failure of
// Options.Save is logged and keeps the dialog open with nothing changed.
// interact() answers True with the new parameter text after OK, else False
// with Parameters as it came.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kxvb {

class ParametersDialog : public QDialog {
public:
    ParametersDialog();

    // Shows the dialog modally; see above.
    bool interact(QString& parameters);

    // The dialog's geometry in twips, for tests: (left, top, width, height).
    static QRect twipsOf(const QString& controlName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void browseProject();
    void browseProgram();
    void ok();

    QLabel* m_fileLabel;
    QLineEdit* m_file;
    QPushButton* m_fileBrowse;
    QLabel* m_exeLabel;
    QLineEdit* m_exe;
    QPushButton* m_exeBrowse;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_parameters;
    bool m_accepted = false;
};

}  // namespace kxvb
