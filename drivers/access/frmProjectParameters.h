#pragma once
// frmProjectParameters: the modal dialog in which the user names the
// Access file of a project (a database or an Access project), the workgroup
// login and the two performance choices. A QDialog whose controls carry
// the form's control names as object names, placed in twips inside their
// three frames (the design font's twips, scaled to the dialog's font by
// ui::dialogScale, so that every text shows whole), Tab order the table's
// order; it, its file dialogs and its
// message boxes go through the modal broker. The two password boxes echo
// "*". F1 opens the driver's help at its main topic, Shift+F1 the driver
// problem log when it has entries.
//
// OK proves a database's entries before it accepts them: both files exist,
// the workgroup login succeeds, the database opens, and Access 2000 last
// opened it (AccessVersion "08"); when a field exclusion is unchecked it
// asks the "Performance Issue" question. A failing check shows its message
// ("Kestrix", warning) and keeps the dialog open with the user's entries.
// An Access project is checked only for its file. The text written holds
// eight items in a fixed order, the two passwords enciphered.
//
// Access 97 build: no Type row (databases only, the rows laid out more
// compactly, no ProjectType read or written), the default workgroup of Jet
// 3.5, no test of the database file before the login test, Access 97's
// database version ("07"), no field ever disabled, a database password
// holding ";" refused, and Shift+F1 opening the problem log even empty.
//
// interact() answers true with the new parameter text after OK, false with
// the text as it came after Cancel or the close box; it raises -32753 for a
// ProjectType other than database or project. Passwords reach no log or
// message.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kxac90 {

class frmProjectParameters : public QDialog {
public:
    frmProjectParameters();

    // Shows a new dialog modally; see above.
    static bool interact(QString& parameters);

    // A control's place and size in twips, relative to its container: (left,
    // top, width, height); "form" gives the form's outer size.
    static QRect twipsOf(const QString& controlName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool run(QString& parameters);
    void updateForm();
    void browseDatabase();
    void browseWorkgroup();
    void ok();
    bool isProject() const;

    QGroupBox* m_frame1;
    QGroupBox* m_frame2;
    QGroupBox* m_frame3;
    QComboBox* m_type = nullptr;  // none in the Access 97 build
    QLineEdit* m_database;
    QPushButton* m_databaseBrowse;
    QLineEdit* m_databasePassword;
    QComboBox* m_workgroup;
    QPushButton* m_workgroupBrowse;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QCheckBox* m_excludeQueryFields;
    QCheckBox* m_excludeLinkedTableFields;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_parameters;
    bool m_accepted = false;
};

}  // namespace kxac90
